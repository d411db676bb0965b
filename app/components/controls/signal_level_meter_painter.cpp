/*
 * Paints the segmented horizontal level bar. Each draw splits the width into segments with the
 * meter geometry helpers, lays a translucent vertical-gradient glow under the lit run of each
 * zone, then draws rounded segments, full colour when lit and faint when not, and finally the peak
 * marker with its halo. The static paintAllLit and paintUnlit draw the two still pictures of the
 * bar. paintLitEnds draws only the one device-pixel column that each possible lit edge cuts, so a
 * caller can build any level from these three pictures without drawing segments again.
 */
#include "app/components/controls/signal_level_meter_painter.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/meter_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kSegmentRadius = 0.8;
constexpr double kUnlitAlpha = 0.18;
constexpr double kGlowAlpha = 0.22;
constexpr double kHaloAlpha = 0.25;
constexpr QRgb kMarkerLight = 0xFF182C38;
constexpr QRgb kMarkerDark = 0xFFE3EDF0;

// The segments of a bar, and the painter set to fill them.
struct Segments {
    int n;
    double pitch;
    double h;
};
// Sets antialiasing and clears the pen, which every fill below depends on. The pitch is the width
// over the segment count: for example, 120 pixels over 30 segments gives a pitch of 4, and each
// segment fills kMeterSegmentFill of its pitch, leaving the rest as the gap.
Segments prepare(QPainter& p, QSizeF size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int n = meterSegmentCount(size.width());
    return {n, size.width() / n, size.height()};
}

// The zones' glow under the first `lit` segments, from segment `from` on.
void drawGlow(QPainter& p, QSizeF size, const AppPalette& palette, int lit, int from = 0) {
    const auto [n, pitch, h] = prepare(p, size);
    // The normal zone runs up to the warning start, warning runs up to the overload start, and
    // overload runs to the last segment. Each zone's glow is cut at the lit count.
    const struct {
        MeterZone zone;
        int first, end;
    } zones[] = {
        {MeterZone::normal, 0, meterWarningStart(n)},
        {MeterZone::warning, meterWarningStart(n), meterOverloadStart(n)},
        {MeterZone::overload, meterOverloadStart(n), n},
    };
    for (const auto& z : zones) {
        const int end = std::min(z.end, lit);
        // Skips a zone when none of its segments is lit, or when all its lit segments lie before
        // `from`. The rectangle still starts at the zone's first segment, so drawing from `from`
        // relies on the caller's clip to stay narrow.
        if (z.first >= end || end <= from)
            continue;
        const QColor c = meterZoneColor(z.zone, palette);
        QLinearGradient glow(0, 0, 0, h);
        glow.setColorAt(0, withOpacity(c, 0));
        glow.setColorAt(0.5, withOpacity(c, kGlowAlpha));
        glow.setColorAt(1, withOpacity(c, 0));
        p.setBrush(glow);
        // The glow ends at the right edge of the last lit segment, not inside the gap after it.
        // For example, with first 0, end 3, pitch 4 and a fill of 0.75, the width is 12 - 1 = 11.
        p.drawRect(
            QRectF(z.first * pitch, 0, end * pitch - (1 - kMeterSegmentFill) * pitch - z.first * pitch, h));
    }
}

// The segments from `from` on, the first `lit` of all lit.
void drawSegments(QPainter& p, QSizeF size, const AppPalette& palette, int lit, int from = 0) {
    const auto [n, pitch, h] = prepare(p, size);
    // Starting at `from` paints the last lit segment and every unlit one after it, which is what a
    // column at the lit edge can show.
    for (int i = from; i < n; ++i) {
        const QColor c = meterZoneColor(meterZoneOfSegment(i, n), palette);
        p.setBrush(i < lit ? c : withOpacity(c, kUnlitAlpha));
        p.drawRoundedRect(QRectF(i * pitch, 0, kMeterSegmentFill * pitch, h), kSegmentRadius, kSegmentRadius);
    }
}

// Uses the same segment count that drawing uses, so the lit count always matches the drawn
// segments.
int litSegments(double level, QSizeF size) {
    return meterLitCount(level, meterSegmentCount(size.width()));
}

} // namespace

// Draws the glow first so the segments sit on top of it, and draws the peak marker last.
void SignalLevelMeterPainter::paint(QPainter& p, QSizeF size) const {
    const int lit = litSegments(level, size);
    drawGlow(p, size, palette, lit);
    drawSegments(p, size, palette, lit);
    paintPeak(p, size);
}

void SignalLevelMeterPainter::paintLitEnds(QPainter& p, QSizeF size, const AppPalette& palette, qreal ratio) {
    const int n = meterSegmentCount(size.width());
    for (int lit = 1; lit <= n; ++lit) {
        const double edge = meterLitEdgeOfCount(lit, size.width()) * ratio;
        if (std::floor(edge) == edge)
            continue;
        p.save();
        p.setClipRect(QRectF(std::floor(edge) / ratio, 0, 1 / ratio, size.height()));
        drawGlow(p, size, palette, lit, lit - 1);
        drawSegments(p, size, palette, lit, lit - 1);
        p.restore();
    }
}

void SignalLevelMeterPainter::paintAllLit(QPainter& p, QSizeF size, const AppPalette& palette) {
    const int n = meterSegmentCount(size.width());
    drawGlow(p, size, palette, n);
    drawSegments(p, size, palette, n);
}

// With no segments lit there is no glow, so only the faint segments are drawn.
void SignalLevelMeterPainter::paintUnlit(QPainter& p, QSizeF size, const AppPalette& palette) {
    drawSegments(p, size, palette, 0);
}

void SignalLevelMeterPainter::paintPeak(QPainter& p, QSizeF size) const {
    // A peak of zero or less draws no marker and no halo.
    if (peak > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF marker = meterPeakMarker(peak, size.width(), size.height());
        // The halo reaches past the bar, where the meter's own area cuts it
        // off. On whole pixels it is cut here, the same, so that the meter
        // draws nothing outside its area wherever it is drawn.
        const QRectF bar(QPointF(0, 0), size);
        // The halo reaches one logical pixel past the marker on every side.
        const QRectF halo = marker.adjusted(-1, -1, 1, 1);
        p.fillRect(onWholePixels(p.deviceTransform(), bar) ? halo & bar : halo,
                   withOpacity(meterZoneColor(meterZoneOfLevel(peak), palette), kHaloAlpha));
        p.fillRect(marker, QColor::fromRgba(palette.isLight() ? kMarkerLight : kMarkerDark));
    }
}

} // namespace zelvo
