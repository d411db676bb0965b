/*
 * Decides what a pointer hits on the response graph and turns pointer travel into band or
 * crossover moves. The free functions hit-test band nodes by straight-line distance, and
 * crossovers by handle rectangle or by horizontal distance to their line, taking positions from
 * FilterResponsePainter. FilterGraphGestures calls them in pointerDown to fix one target and its
 * start values. dragUpdate derives each Move from those start values, and dragEnd clears the
 * target. hover and leave keep one flag and report only when it changes.
 */
#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"

#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_response_painter.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// For example, dragging over a quarter of the plot's height changes the gain by 6 dB.
constexpr double kGainSpan = 24; // dB over the plot's height
constexpr double kMaxGain = 12;

// Left and top edges inside, right and bottom edges outside.
bool inside(const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

std::optional<int> filterGraphNearestBand(const PreviewChannel* active, QPointF p, QSizeF size) {
    if (!active)
        return std::nullopt;
    std::optional<int> best;
    // Starting at the pick radius means no node at or beyond that distance can be picked.
    double bestDistance = kBandPickRadius;
    for (int j = 0; j < static_cast<int>(active->bands().size()); ++j) {
        // Empty band slots are skipped but keep their index, so the result indexes bands()
        // directly.
        if (!active->bands()[j])
            continue;
        const QPointF node = FilterResponsePainter::nodePosition(*active, j, size);
        const double distance = std::hypot(node.x() - p.x(), node.y() - p.y());
        if (distance < bestDistance) {
            best = j;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<bool> filterGraphCrossoverAt(const PreviewChannel* active, QPointF p, QSizeF size,
                                           bool handlesOnly) {
    // A point outside the plot rect never hits a crossover, whatever the handle or line positions
    // are.
    if (!active || !inside(previewPlotRect(size), p))
        return std::nullopt;
    for (bool highPass : {true, false})
        if (inside(FilterResponsePainter::crossoverHandleRect(*active, highPass, size), p))
            return highPass;
    if (handlesOnly)
        return std::nullopt;
    std::optional<bool> best;
    double bestDistance = kCrossoverPickDistance;
    for (bool highPass : {true, false}) {
        // Only the x distance counts; the pointer's height plays no part in hitting a line.
        const double distance = std::abs(p.x() - FilterResponsePainter::crossoverX(*active, highPass, size));
        if (distance < bestDistance) {
            best = highPass;
            bestDistance = distance;
        }
    }
    return best;
}

void FilterGraphGestures::pointerDown(const PreviewChannel* active, QPointF p, QSizeF size) {
    // Tests run in this order: handles, then band nodes (only when no handle was hit), then lines.
    _draggedCrossover = filterGraphCrossoverAt(active, p, size, true);
    _draggedBand = _draggedCrossover ? std::nullopt : filterGraphNearestBand(active, p, size);
    if (!_draggedCrossover && !_draggedBand)
        _draggedCrossover = filterGraphCrossoverAt(active, p, size);
    if (_draggedCrossover) {
        const auto& crossover = *_draggedCrossover ? active->highPass() : active->lowPass();
        _dragStartX = p.x();
        // _startPosition is a fraction of the plot width, since dragUpdate adds travel divided by
        // the plot width. A missing crossover starts from the position of 20 Hz.
        _startPosition = previewPosition(crossover ? crossover->frequency : 20.0);
    }
    if (_draggedBand) {
        _dragStartY = p.y();
        // The gain is read unclamped here; dragUpdate clamps only the resulting gain.
        _startGain = active->bands()[*_draggedBand]->gain;
    }
}

FilterGraphGestures::Move FilterGraphGestures::dragUpdate(QPointF p, QSizeF size) const {
    const QRectF plot = previewPlotRect(size);
    if (_draggedCrossover)
        return CrossoverMove{*_draggedCrossover,
                             previewFrequency(_startPosition + (p.x() - _dragStartX) / plot.width())};
    if (_draggedBand) {
        // The band's frequency follows the pointer's absolute x, unlike the crossover, which moves
        // by relative travel.
        const double frequency = previewFrequency((p.x() - plot.left()) / plot.width());
        // Screen y grows downward, so moving up raises the gain. For example, a start of 3 dB
        // moved 100 px up on a 400 px plot gives 3 + 6 = 9 dB, and the result stays within ±12.
        const double gain =
            std::clamp(_startGain - (p.y() - _dragStartY) / plot.height() * kGainSpan, -kMaxGain, kMaxGain);
        return BandMove{*_draggedBand, frequency, gain};
    }
    return std::monostate{};
}

void FilterGraphGestures::dragEnd() {
    _draggedBand.reset();
    _draggedCrossover.reset();
}

std::optional<int> FilterGraphGestures::tapDown(const PreviewChannel* active, QPointF p, QSizeF size) {
    // A handle shadows band nodes for taps, with the same priority as pointerDown.
    if (filterGraphCrossoverAt(active, p, size, true))
        return std::nullopt;
    return filterGraphNearestBand(active, p, size);
}

bool FilterGraphGestures::hover(const PreviewChannel* active, QPointF p, QSizeF size) {
    const bool now = filterGraphCrossoverAt(active, p, size, true).has_value() ||
                     (!filterGraphNearestBand(active, p, size) && filterGraphCrossoverAt(active, p, size));
    const bool changed = now != _hovering;
    _hovering = now;
    return changed;
}

bool FilterGraphGestures::leave() {
    const bool changed = _hovering;
    _hovering = false;
    return changed;
}

} // namespace zelvo
