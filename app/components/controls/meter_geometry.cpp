/*
 * Lays out and colours the segmented level meter: how many segments a width holds, where the
 * warning (60 %) and overload (80 %) zones start, how many segments a level lights, where the lit
 * run ends, the peak marker's rectangle, and the dB reading. meterLitEdge chains
 * meterSegmentCount, meterLitCount and meterLitEdgeOfCount, so a lit edge always falls on a
 * segment's right edge, never inside a gap.
 */
#include "app/components/controls/meter_geometry.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {
constexpr double kSegmentPixels = 8.0;
constexpr int kMinSegments = 12;
constexpr int kMaxSegments = 48;
constexpr double kMarkerWidth = 2.0;
constexpr QRgb kNormal = 0xFF86E3E9;
constexpr QRgb kWarning = 0xFFECC777;
constexpr QRgb kOverload = 0xFFFF6269;
} // namespace

int meterSegmentCount(double width) {
    // For example, width 200 gives 25 segments, width 50 gives 6, raised to 12, and width 500
    // gives 62, cut to 48.
    return std::clamp(static_cast<int>(std::floor(width / kSegmentPixels)), kMinSegments, kMaxSegments);
}

// Whole-number forms of ceil(0.6 n) and ceil(0.8 n), free of rounding.
int meterWarningStart(int segments) {
    // With 25 segments, 159 / 10 = 15, so segments 15 and up are warning; with 20, 129 / 10 = 12,
    // exactly 0.6 · 20.
    return (6 * segments + 9) / 10;
}
int meterOverloadStart(int segments) {
    return (8 * segments + 9) / 10;
}

MeterZone meterZoneOfSegment(int index, int segments) {
    if (index >= meterOverloadStart(segments))
        return MeterZone::overload;
    if (index >= meterWarningStart(segments))
        return MeterZone::warning;
    return MeterZone::normal;
}

MeterZone meterZoneOfLevel(double fraction) {
    if (fraction >= 0.8)
        return MeterZone::overload;
    if (fraction >= 0.6)
        return MeterZone::warning;
    return MeterZone::normal;
}

int meterLitCount(double level, int segments) {
    // Ceil lights every segment the level reaches into: level 0.5 over 25 segments gives
    // ceil(12.5) = 13. Negative levels light none, and levels above 1 light all.
    return std::clamp(static_cast<int>(std::ceil(level * segments)), 0, segments);
}

double meterLitEdge(double level, double width) {
    return meterLitEdgeOfCount(meterLitCount(level, meterSegmentCount(width)), width);
}

double meterLitEdgeOfCount(int lit, double width) {
    const double pitch = width / meterSegmentCount(width);
    // Drops the trailing gap of the last lit segment: pitch 8 with 13 lit gives 104 − 0.38 · 8 =
    // 100.96.
    return lit == 0 ? 0 : lit * pitch - (1 - kMeterSegmentFill) * pitch;
}

QColor meterZoneColor(MeterZone zone, const AppPalette& palette) {
    switch (zone) {
    case MeterZone::normal:
        return palette.resolve(QColor::fromRgba(kNormal));
    case MeterZone::warning:
        return palette.resolve(QColor::fromRgba(kWarning));
    case MeterZone::overload:
        return palette.resolve(QColor::fromRgba(kOverload));
    }
    return palette.resolve(QColor::fromRgba(kNormal));
}

QRectF meterPeakMarker(double peak, double width, double height) {
    const double w = std::min(width, kMarkerWidth);
    // The right edge sits at peak · width, kept inside the bar: peak 0 puts x at 0 and peak 1 at
    // width − 2.
    const double x = std::clamp(peak * width - w, 0.0, std::max(0.0, width - w));
    return {x, 0.0, w, height};
}

double meterLevelDb(double level) {
    return 60 * std::clamp(level, 0.0, 1.0) - 60;
}

QString sourceMeterDbText(double level) {
    // Written as !(level > 0) so that NaN, as well as zero and negatives, takes this branch.
    if (!(level > 0))
        return QStringLiteral("≤-60 dB");
    return QString::number(meterLevelDb(level), 'f', 1) + QStringLiteral(" dB");
}

} // namespace zelvo
