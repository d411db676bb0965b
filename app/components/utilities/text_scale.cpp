/*
 * Keeps one text scale for the file's functions and applies it to font pixel sizes in
 * `scaledFont`.
 */
#include "app/components/utilities/text_scale.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {
double gTextScale = 1.0;
}

double textScaleFactor() {
    return gTextScale;
}

void setTextScaleFactor(double factor) {
    gTextScale = std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

QFont scaledFont(const QFont& base, double pixels, QFont::Weight weight) {
    QFont font = base;
    // For example, 13 px at scale 1.25 gives 16.25, which rounds to 16; a result below 1, such as
    // 0.3, becomes 1, so the pixel size stays positive.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * gTextScale))));
    font.setWeight(weight);
    return font;
}

} // namespace zelvo
