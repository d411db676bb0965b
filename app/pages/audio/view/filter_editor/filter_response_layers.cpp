#include "app/pages/audio/view/filter_editor/filter_response_layers.h"

#include "app/components/controls/raster_worker.h"

#include <QPainter>

#include <cstring>

namespace zelvo {

namespace {

QImage layerImage(QSize size, qreal dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

const QImage& FilterResponseLayers::picture(const FilterResponsePainter& graph, QSize size, qreal dpr) {
    const bool sameFrame = size == _size && dpr == _dpr;
    if (sameFrame && _pictureOf && !graph.shouldRepaint(*_pictureOf))
        return _picture;
    if (!sameFrame) {
        _backdrop = layerImage(size, dpr);
        _picture = layerImage(size, dpr);
        _size = size;
        _dpr = dpr;
        _backdropOf.reset();
    }
    const bool newBackdrop = !_backdropOf || graph.backdropDiffers(*_backdropOf);
    // Detached here, so that the worker writes only into buffers of our own.
    uchar* backdrop = newBackdrop ? _backdrop.bits() : nullptr;
    uchar* picture = _picture.bits();
    paintOnRasterWorker([&] {
        if (newBackdrop) {
            std::memset(backdrop, 0, static_cast<size_t>(_backdrop.sizeInBytes()));
            QPainter painter(&_backdrop);
            graph.paintBackdrop(painter, QSizeF(size));
        }
        // A plain copy into the picture's own buffer: no allocation, and none
        // of the raster engine's blending.
        std::memcpy(picture, _backdrop.constBits(), static_cast<size_t>(_backdrop.sizeInBytes()));
        QPainter painter(&_picture);
        graph.paintActive(painter, QSizeF(size));
    });
    if (newBackdrop) {
        _backdropOf = graph;
        ++_backdropPaintCount;
    }
    _pictureOf = graph;
    ++_paintCount;
    return _picture;
}

} // namespace zelvo
