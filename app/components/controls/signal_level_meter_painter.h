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
    // The bar with every segment lit (and every zone's glow), or with none:
    // left of `meterLitEdge` a bar looks as the first, right of it as the
    // second. Only the pixel column the edge cuts, if any, differs from
    // both: `paintLitEnds` draws, for each count of lit segments, that
    // column as the bar shows it (at `ratio` device pixels a pixel).
    static void paintAllLit(QPainter& painter, QSizeF size, const AppPalette& palette);
    static void paintUnlit(QPainter& painter, QSizeF size, const AppPalette& palette);
    static void paintLitEnds(QPainter& painter, QSizeF size, const AppPalette& palette, qreal ratio);
    // The peak marker with its halo, drawn over the bar.
    void paintPeak(QPainter& painter, QSizeF size) const;
    bool operator==(const SignalLevelMeterPainter& other) const = default;
};

} // namespace zelvo
