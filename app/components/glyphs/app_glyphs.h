#pragma once

#include <QColor>
#include <QIcon>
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
    // The console, its quick commands and packet details.
    pause,
    play,
    followLatest, // list rows with an arrow down to their end
    deleteBin,
    search,
    arrowUp,
    bolt,
    copy,
    dataObject, // braces
    // The connection screen.
    bluetooth,
    linkOff,
    statistics,
    expandLess,
    refresh,
    check,
    // The demonstration vehicle screen.
    speedometer,
    rotation,
    fuelPump,
    thermometer,
    oilDrop,
    airStream,
    outdoorTemperature,
    route,
    key,
    power,
    parking,
    lock,
    headlight,
    upDownArrows,
    lightMode,
    legroom,
    lightBulb,
    night,
    sun,
    // The information view.
    schedule, // clock face
    // The exchange log.
    warning,     // triangle with an exclamation mark
    error,       // circle with an exclamation mark
    timer,       // stopwatch
    pending,     // circle with three dots
    downloading, // arrow into a tray
    // The FM radio.
    skipPrevious, // bar and triangle pointing left
    skipNext,
    bookmark,
    sensors,   // a dot between two pairs of arcs
    arrowBack, // arrow pointing left
    stop,      // square
    // The home dashboard: sources and transport keys.
    cable,          // a plug on its lead
    inputComponent, // a socket panel with two jacks
    microphone,
    // The external controls.
    touch,     // a finger pressing
    clickRays, // a pointer with rays: a double press
    edit,      // pencil
    restore,   // arrow turning back round a clock hand
    searchOff, // crossed-out magnifier
    // The loudness page.
    wave,           // one sine period
    inputConnector, // a round socket with an arrow in
    speaker,        // with sound waves
    help,           // question mark in a circle
    visibility,     // open eye
    visibilityOff,  // crossed-out eye
    save,           // floppy disk
    layers,         // stacked sheets
};

void paintAppGlyph(QPainter& painter, AppGlyph glyph, const QRectF& box, const QColor& color);

// The glyph as an icon of `size` logical pixels (for actions and item views);
// its disabled form is drawn at 38 % opacity.
QIcon appGlyphIcon(AppGlyph glyph, const QColor& color, int size);

} // namespace zelvo
