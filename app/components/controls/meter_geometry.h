#pragma once

#include "app/components/theme/app_palette.h"

#include <QRectF>
#include <QString>

namespace zelvo {

// The segmented bar of a level meter, horizontal, zero at the left.
enum class MeterZone { normal, warning, overload };

// One segment per 8 px of width, 12 to 48.
int meterSegmentCount(double width);
// First segment of the warning zone (60 % of full scale) and of the overload
// zone (80 %).
int meterWarningStart(int segments);
int meterOverloadStart(int segments);
MeterZone meterZoneOfSegment(int index, int segments);
// The zone a level or peak value falls in.
MeterZone meterZoneOfLevel(double fraction);
// Segments lit by a level: those below it.
int meterLitCount(double level, int segments);
// A segment's share of its pitch; the rest is the gap after it.
inline constexpr double kMeterSegmentFill = 0.62;
// Where the lit part of a bar `width` wide ends: the right edge of the last
// lit segment and of the zones' glow (0 when nothing is lit).
double meterLitEdge(double level, double width);
// The same for a count of lit segments.
double meterLitEdgeOfCount(int lit, double width);
// Cyan, amber and red, through the palette.
QColor meterZoneColor(MeterZone zone, const AppPalette& palette);

// The peak marker: 2 px wide (at most the width), its right edge at the peak.
QRectF meterPeakMarker(double peak, double width, double height);

// Decibels of a level as a fraction of full scale, clamped: −60..0.
double meterLevelDb(double level);
// The reading beside a source's meter: "-30.0 dB"; "≤-60 dB" at zero.
QString sourceMeterDbText(double level);

} // namespace zelvo
