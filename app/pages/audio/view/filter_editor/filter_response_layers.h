#pragma once

#include "app/pages/audio/view/filter_editor/filter_response_painter.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace zelvo {

// The response graph's picture, kept in two layers so that a drag repaints
// only what it moves: the backdrop (plot, grid, labels, comparison curves) is
// painted again only when its own inputs, the size or the pixel ratio change;
// the active layer (active curve, crossovers, nodes, handles) goes over a copy
// of it whenever any input changes. The picture equals one `paint` of the
// whole graph.
//
// The two layers' memory is kept for as long as this object lives and only
// grows: the sizes a page goes through while it opens and resizes reuse
// memory already touched instead of mapping fresh pages each time. It is
// asked for in huge pages where the system has them: the first paint then
// maps a handful of pages instead of some two thousand.
class FilterResponseLayers {
public:
    // The picture of `graph` at `size` logical pixels and `dpr` device pixels
    // per logical one.
    const QImage& picture(const FilterResponsePainter& graph, QSize size, qreal dpr);

    // How often the picture, and its backdrop, were painted anew.
    int paintCount() const { return _paintCount; }
    int backdropPaintCount() const { return _backdropPaintCount; }

private:
    std::optional<FilterResponsePainter> _backdropOf;
    std::optional<FilterResponsePainter> _pictureOf;
    struct FreeMemory {
        void operator()(uchar* memory) const;
    };
    // Both layers' pixels, the backdrop's first.
    std::unique_ptr<uchar[], FreeMemory> _memory;
    size_t _memoryBytes = 0;
    QImage _backdrop;
    QImage _picture;
    QSize _size;
    qreal _dpr = 0;
    int _paintCount = 0;
    int _backdropPaintCount = 0;
};

} // namespace zelvo
