#include "app/components/theme/text_styles.h"

#include "app/components/utilities/responsive.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QFont scaledPixelFont(const QFont& base, double pixels, QFont::Weight weight) {
    return pixelFont(
        base, std::max(1, static_cast<int>(std::lround(pixels * Responsive::textScale(nullptr)))), weight);
}

} // namespace zelvo
