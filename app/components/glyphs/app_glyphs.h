#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zelvo {

// The line-art glyphs of the menus, the tool and section tables and the
// app bar, drawn in one colour into a square.
enum class AppGlyph {
    dashboard,
    hearing,
    equalizer,
    radio,
    car,
    tune,
    heartMonitor,
    circuitBoard,
    gear,
    palette,
    playCircle,
    tablet,
    usb,
    videoCamera,
    toggle,
    desktop,
    batteryCharging,
    swapArrows,
    hub,
    link,
    info,
    systemUpdate,
    build,
    terminal,
    memory,
    receipt,
    menu,
    close,
    chevronLeft,
    chevronRight,
    expandMore,
};

void paintAppGlyph(QPainter& painter, AppGlyph glyph, const QRectF& box, const QColor& color);

} // namespace zelvo
