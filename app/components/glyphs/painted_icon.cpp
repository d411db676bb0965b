/*
 * Builds a QIcon from a caller's paint function by drawing it twice: at full colour for the Normal
 * mode and at 38 % of the colour's alpha for the Disabled mode, each time into a transparent
 * pixmap at device pixel ratio 2.
 */
#include "app/components/glyphs/painted_icon.h"

#include <QPainter>
#include <QPixmap>

namespace zelvo {

QIcon paintedIcon(int size, const QColor& color,
                  const std::function<void(QPainter&, const QRectF&, const QColor&)>& paint) {
    constexpr double kDensity = 2.0;
    constexpr double kDisabledOpacity = 0.38;
    QIcon icon;
    for (const auto& [mode, opacity] :
         {std::pair{QIcon::Normal, 1.0}, std::pair{QIcon::Disabled, kDisabledOpacity}}) {
        // A 16-unit icon gets a 32 × 32 pixmap, which is painted through a 16-unit box.
        QPixmap pixmap(QSize(size, size) * kDensity);
        pixmap.setDevicePixelRatio(kDensity);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        QColor c = color;
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        paint(p, QRectF(0, 0, size, size), c);
        p.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

} // namespace zelvo
