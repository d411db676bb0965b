#pragma once

#include "app/pages/audio/view/filter_editor/filter_response_painter.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace zelvo {

// The response graph's picture, kept in two layers so that a drag repaints
// only what it moves: the backdrop (plot, grid, labels, comparison curves) is
// painted again only when its own inputs, the size or the pixel ratio change;
// the active layer (active curve, crossovers, nodes, handles) goes over a copy
// of it whenever any input changes. The picture equals one `paint` of the
// whole graph.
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
    QImage _backdrop;
    QImage _picture;
    QSize _size;
    qreal _dpr = 0;
    int _paintCount = 0;
    int _backdropPaintCount = 0;
};

} // namespace zelvo
