#pragma once

#include "app/components/theme/app_palette.h"

#include <QSizeF>

class QPainter;

namespace zelvo {

// Draws a horizontal level bar: zone glows, segments lit up to the level, and
// the peak marker with its halo.
struct SignalLevelMeterPainter {
    double level = 0; // 0..1
    double peak = 0;  // 0..1, the displayed peak
    AppPalette palette{false};

    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const SignalLevelMeterPainter& other) const = default;
};

} // namespace zelvo
