/*
 * Renders the graph into two images that share one block of memory: the backdrop in its first half
 * and the picture in its second. `picture()` compares the new painter with the copies that last
 * drew each layer. An unchanged frame returns the stored picture; a changed backdrop is repainted
 * first; and the active layer is then redrawn over a fresh byte copy of the backdrop. Both layers
 * are painted inside the closure handed to `paintOnRasterWorker`.
 */
#include "app/pages/audio/view/filter_editor/filter_response_layers.h"

#include "app/components/controls/raster_worker.h"

#include <QPainter>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zelvo {

namespace {

constexpr QImage::Format kLayerFormat = QImage::Format_ARGB32_Premultiplied;
constexpr int kLayerBytesPerPixel = 4;

// The size of a huge page on the systems that have them.
constexpr size_t kHugePageBytes = size_t{2} << 20;

uchar* newLayerMemory(size_t bytes) {
    // Rounds up to a whole 2 MiB multiple, as `aligned_alloc` needs a size that is a multiple of
    // its alignment: a 5 MiB request asks for 6 MiB.
    const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* memory = std::aligned_alloc(kHugePageBytes, rounded);
    if (!memory)
        throw std::bad_alloc();
    // Only advice: refused, the memory stays in ordinary pages.
    (void)madvise(memory, rounded, MADV_HUGEPAGE);
    return static_cast<uchar*>(memory);
}

QImage layerImage(uchar* pixels, QSize pixelSize, qreal dpr) {
    QImage image(pixels, pixelSize.width(), pixelSize.height(), pixelSize.width() * kLayerBytesPerPixel,
                 kLayerFormat);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

void FilterResponseLayers::FreeMemory::operator()(uchar* memory) const {
    std::free(memory);
}

const QImage& FilterResponseLayers::picture(const FilterResponsePainter& graph, QSize size, qreal dpr) {
    // A change of size or pixel ratio forces new images even when the painter itself is equal.
    const bool sameFrame = size == _size && dpr == _dpr;
    if (sameFrame && _pictureOf && !graph.shouldRepaint(*_pictureOf))
        return _picture;
    if (!sameFrame) {
        const QSize pixels = size * dpr;
        // Negative dimensions count as zero, so an empty widget gets zero-byte layers.
        const size_t layerBytes = static_cast<size_t>(std::max(0, pixels.width())) *
                                  static_cast<size_t>(std::max(0, pixels.height())) * kLayerBytesPerPixel;
        // The old images are dropped before the block may be replaced, so neither image is left
        // referring to released pixels.
        _backdrop = QImage();
        _picture = QImage();
        // The block only grows and a smaller frame reuses it. For example, 800×600 at ratio 1
        // needs 2 × 1,920,000 bytes.
        if (2 * layerBytes > _memoryBytes) {
            _memory.reset(newLayerMemory(2 * layerBytes));
            _memoryBytes = 2 * layerBytes;
        }
        _backdrop = layerImage(_memory.get(), pixels, dpr);
        _picture = layerImage(_memory.get() + layerBytes, pixels, dpr);
        _size = size;
        _dpr = dpr;
        // The new backdrop image holds no painting yet, so it must be painted on this call.
        _backdropOf.reset();
    }
    const bool newBackdrop = !_backdropOf || graph.backdropDiffers(*_backdropOf);
    // Detached here, so that the worker writes only into buffers of our own.
    uchar* backdrop = newBackdrop ? _backdrop.bits() : nullptr;
    uchar* picture = _picture.bits();
    paintOnRasterWorker([&] {
        if (newBackdrop) {
            // The buffer still holds an earlier frame's pixels. Clearing it makes the areas the
            // backdrop does not paint, such as the corners outside the rounded plot, transparent.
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
    // The painter copies are stored only after painting, as the basis for the next call's
    // comparisons.
    if (newBackdrop) {
        _backdropOf = graph;
        ++_backdropPaintCount;
    }
    _pictureOf = graph;
    ++_paintCount;
    return _picture;
}

} // namespace zelvo
