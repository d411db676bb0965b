/*
 * Builds fonts sized in whole logical pixels, optionally multiplied by the user's text scale, and
 * draws one-line text shrunk by the ratio of box width to its natural width.
 */
#include "app/components/theme/text_styles.h"

#include "app/components/utilities/responsive.h"

#include <QFontMetricsF>
#include <QPainter>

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
    // Rounds to the nearest pixel and never goes below 1: 13 pixels at scale 1.15 gives
    // lround(14.95) = 15.
    return pixelFont(
        base, std::max(1, static_cast<int>(std::lround(pixels * Responsive::textScale(nullptr)))), weight);
}

void drawShrunkText(QPainter& p, const QRectF& box, QFont font, const QString& text, Qt::Alignment align) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // Only text wider than the box shrinks: 20 pixels measuring 200 in a 150-wide box gives 20 *
    // 150 / 200 = 15, truncated, at least 1.
    if (natural > box.width() && natural > 0)
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * box.width() / natural)));
    p.setFont(font);
    p.drawText(box, static_cast<int>(align) | Qt::TextSingleLine, text);
}

} // namespace zelvo
