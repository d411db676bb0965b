#include "app/components/theme/text_styles.h"

namespace zelvo {

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

} // namespace zelvo
