#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTransform>
#include <cmath>
#include <optional>
#include <utility>

namespace zelvo {

// Device pixels per logical pixel of what `painter` draws now: the screen's
// ratio times any scale the painter carries (a control shown scaled inside a
// fit-to-box view). Layers drawn at this ratio stay crisp at any scale.
inline qreal paintPixelRatio(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const qreal scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return scale > 0 ? scale : 1.0;
}

// Whether `area` falls on whole device pixels under `toDevice`, which moves,
// scales or turns by quarters only: drawn there, its edges cut no pixel.
inline bool onWholePixels(const QTransform& toDevice, const QRectF& area) {
    const bool quarterTurn = toDevice.type() == QTransform::TxRotate && qFuzzyIsNull(toDevice.m11()) &&
                             qFuzzyIsNull(toDevice.m22());
    if (toDevice.type() > QTransform::TxScale && !quarterTurn)
        return false;
    const QRectF mapped = toDevice.mapRect(area);
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(mapped.left()) && whole(mapped.top()) && whole(mapped.right()) && whole(mapped.bottom());
}

// Copies what `region` covers of a layer drawn at `ratio` over a widget's
// whole area, rect by rect: a copy through a clip of many rects costs as much
// as the area around all of them.
inline void drawLayerRegion(QPainter& painter, const QPixmap& layer, const QRegion& region, qreal ratio) {
    for (const QRect& rect : region)
        painter.drawPixmap(QRectF(rect), layer,
                           QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
}

// A control's own drawing layer: painted again only when the painter's inputs
// (the key), the size or the device pixel ratio differ from the last time.
template <class Key> class CachedLayer {
public:
    template <class Paint> const QPixmap& get(const Key& key, QSize size, qreal dpr, Paint&& paint) {
        if (!_key || !(*_key == key) || _size != size || _dpr != dpr) {
            QPixmap pixmap(size * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            {
                QPainter painter(&pixmap);
                painter.setRenderHint(QPainter::Antialiasing);
                std::forward<Paint>(paint)(painter, key);
            }
            _pixmap = std::move(pixmap);
            _key = key;
            _size = size;
            _dpr = dpr;
            ++_paintCount;
        }
        return _pixmap;
    }

    // How often the layer has been painted: lets tests see that unchanged
    // inputs cost nothing.
    int paintCount() const { return _paintCount; }

private:
    std::optional<Key> _key;
    QSize _size;
    qreal _dpr = 0;
    QPixmap _pixmap;
    int _paintCount = 0;
};

} // namespace zelvo
