#pragma once

#include <QString>

namespace zelvo {

// The nearest multiple of `step` (halves away from zero), clamped to
// min..max. A step that is not positive snaps nothing.
double faderSnap(double value, double step, double min, double max);

// The value a pointer at local y asks for: `max` at the top end of the track
// (the top inset), `min` at the bottom end; not yet snapped or clamped. The
// usable height is at least 1 pixel.
double faderValueAt(double y, double height, double insetTop, double insetBottom, double min, double max);

// The thumb's centre for a value, on the same track.
double faderThumbY(double value, double height, double insetTop, double insetBottom, double min, double max);

// "3.0 дБ": one digit after the point.
QString faderValueText(double value);

} // namespace zelvo
