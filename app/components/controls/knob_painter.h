#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace zelvo {

// Draws one knob: glow, tick ring or arc, shadow, body, metal disc and pointer
// dot. A plain value; two equal painters draw the same picture.
struct KnobPainter {
    AppPalette palette{false};
    double fraction = 0.0; // value position 0..1 (arc mode)
    double visualAngle = 0.0;
    bool endless = false;
    int endlessTicks = 60;
    QColor accent; // already resolved through the palette

    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const KnobPainter& other) const = default;
};

} // namespace zelvo
