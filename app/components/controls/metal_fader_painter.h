#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace zelvo {

// Draws the fader: slot, guide line, the lit part of the track below the
// thumb, and the brushed-metal thumb with its grip lines and index line.
struct MetalFaderPainter {
    AppPalette palette{false};
    double value = 0;
    double min = -12;
    double max = 12;
    QColor color; // already resolved through the palette
    double insetTop = 0;
    double insetBottom = 0;

    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const MetalFaderPainter& other) const = default;
};

} // namespace zelvo
