/*
 * Pure arithmetic for a vertical fader: it maps pointer y to a value, maps a value back to the
 * thumb's y, snaps values to steps and formats the value's label.
 */
#include "app/components/controls/fader_geometry.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

double faderSnap(double value, double step, double min, double max) {
    double snapped = value;
    if (step > 0)
        // A whole count of steps first: a snapped zero is +0, never -0.
        snapped = static_cast<double>(std::llround(value / step)) * step;
    // A max below min is raised to min, so clamp never gets an inverted range. Example: step 0.5
    // and value 1.26 give 2.52 steps, which rounds to 3, so the result is 1.5.
    return std::clamp(snapped, min, std::max(min, max));
}

double faderValueAt(double y, double height, double insetTop, double insetBottom, double min, double max) {
    const double usable = std::max(1.0, height - insetTop - insetBottom);
    // Example: height 100, insets of 10 each and a range of -60..6 give a usable height of 80; y
    // 10 gives 6 and y 90 gives -60.
    return max - (y - insetTop) / usable * (max - min);
}

double faderThumbY(double value, double height, double insetTop, double insetBottom, double min, double max) {
    const double bottom = height - insetBottom;
    // An empty or inverted range puts the thumb at the bottom end of the track.
    const double fraction = max > min ? (value - min) / (max - min) : 0.0;
    return insetTop + (1.0 - fraction) * (bottom - insetTop);
}

QString faderValueText(double value) {
    return QString::number(value, 'f', 1) + QStringLiteral(" дБ");
}

} // namespace zelvo
