#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

#include <cstdlib>

namespace zelvo::testing {

// The colour a glyph icon is drawn in: that of its most opaque pixel.
inline QColor iconInk(const QIcon& icon, QSize size = QSize(18, 18)) {
    const QImage image = icon.pixmap(size, 1.0).toImage();
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha())
                best = image.pixelColor(x, y);
    best.setAlpha(255);
    return best;
}

// Whether two inks are one, within the rounding of a scaled, antialiased glyph.
inline bool sameInk(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

} // namespace zelvo::testing
