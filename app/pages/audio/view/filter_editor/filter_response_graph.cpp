/*
 * Hosts the response graph as a widget. Each paint builds a `FilterResponsePainter` from the
 * current params, palette and font, and `FilterResponseLayers` returns either its cached image or
 * a repainted one. Pointer input is fed to `FilterGraphGestures`: a press records its position and
 * may select a band at once, and travel beyond a 2-pixel slop starts a drag whose updates go out
 * through the params' callbacks. Release ends the gesture and reports a finished drag. Movement
 * without a left-button press only updates the hover cursor.
 */
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"

#include "app/components/controls/cached_layer.h"
#include "app/components/theme/app_theme_scope.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvo {

namespace {

// Travel of a precise pointer that turns a press into a drag.
constexpr double kDragSlop = 2.0;

} // namespace

FilterResponseGraph::FilterResponseGraph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("filter-preview-graph"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

void FilterResponseGraph::setParams(Params params) {
    _params = std::move(params);
    // Only schedules a repaint. Whether any pixels change is decided later, when the layers
    // compare the new painter with the previous one.
    update();
}

FilterResponsePainter FilterResponseGraph::painter() const {
    return FilterResponsePainter(_params.previews, _params.visible, _params.groups, _params.activeOutput,
                                 _params.selectedBand, appColors(this), font().family());
}

// Uses the same chain as the painter's `plotted()`, so the gestures and the drawn curves agree on
// which outputs are shown.
OutputSet FilterResponseGraph::plottedChannels() const {
    return previewCurveRepresentatives(
        previewDisplayedChannels(_params.visible, _params.groups, _params.activeOutput), _params.groups);
}

const PreviewChannel* FilterResponseGraph::activePreview() const {
    const OutputSet plotted = plottedChannels();
    const int representative = previewRepresentative(_params.activeOutput, _params.groups);
    const int active = _params.activeOutput;
    // Returns null when the active output's representative is not among the plotted curves, or
    // when the active output has no slot in `previews`.
    if (std::find(plotted.begin(), plotted.end(), representative) == plotted.end() || active < 0 ||
        active >= static_cast<int>(_params.previews.size()))
        return nullptr;
    return _params.previews[active].get();
}

void FilterResponseGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // When the painter equals the last one and the size and pixel ratio are unchanged, the layers
    // return the stored image, so a repeated paint event costs one image draw.
    p.drawImage(0, 0, _layers.picture(painter(), size(), paintPixelRatio(p)));
}

void FilterResponseGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    const QSizeF graphSize(size());
    // Every press starts undragged. Its position is the reference for the slop test in
    // `mouseMoveEvent`.
    _pressAt = p;
    _dragging = false;
    _gestures.pointerDown(activePreview(), p, graphSize);
    // A tap on a band is reported at once, before any movement. It is remembered so that a later
    // drag start on the same band is not reported again.
    _selectedOnPress = FilterGraphGestures::tapDown(activePreview(), p, graphSize);
    if (_selectedOnPress && _params.onBandSelected)
        _params.onBandSelected(*_selectedOnPress);
}

void FilterResponseGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // Without a press in progress, or once the left button is no longer held, movement only
    // updates the hover state.
    if (!_pressAt || !(event->buttons() & Qt::LeftButton)) {
        if (_gestures.hover(activePreview(), p, QSizeF(size())))
            updateCursor();
        return;
    }
    if (!_dragging) {
        const QPointF travel = p - *_pressAt;
        // Straight-line travel under 2 pixels, such as a 1.5-pixel jitter, keeps this a press.
        // Once travel reaches 2 pixels the drag begins, and the slop is not checked again for this
        // press.
        if (std::hypot(travel.x(), travel.y()) < kDragSlop)
            return;
        _dragging = true;
        const std::optional<int> band = _gestures.dragStart();
        // A band is reported only when it differs from the one already reported on press.
        if (band && band != _selectedOnPress && _params.onBandSelected)
            _params.onBandSelected(*band);
    }
    const FilterGraphGestures::Move move = _gestures.dragUpdate(p, QSizeF(size()));
    // The move holds either a band move or a crossover move. Each is sent to its own callback when
    // that callback is set; any other variant is ignored.
    if (const auto* b = std::get_if<FilterGraphGestures::BandMove>(&move); b && _params.onBandDragged)
        _params.onBandDragged(b->band, b->frequency, b->gain);
    else if (const auto* c = std::get_if<FilterGraphGestures::CrossoverMove>(&move);
             c && _params.onCrossoverDragged)
        _params.onCrossoverDragged(c->highPass, c->frequency);
}

void FilterResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _gestures.dragEnd();
    _pressAt.reset();
    // Reads and clears the flag in one step, so `onDragEnded` fires only for a press whose travel
    // passed the slop.
    const bool dragged = std::exchange(_dragging, false);
    // Hover is re-evaluated at the release point, so the cursor matches what now lies under the
    // pointer.
    if (_gestures.hover(activePreview(), event->position(), QSizeF(size())))
        updateCursor();
    if (dragged && _params.onDragEnded)
        _params.onDragEnded();
}

void FilterResponseGraph::leaveEvent(QEvent* event) {
    if (_gestures.leave())
        updateCursor();
    QWidget::leaveEvent(event);
}

void FilterResponseGraph::changeEvent(QEvent* event) {
    // A new theme or font makes a new painter; the layer sees it by its key.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void FilterResponseGraph::updateCursor() {
    // The horizontal-resize cursor is shown while the gestures report hovering, and the crosshair
    // otherwise.
    setCursor(_gestures.hovering() ? Qt::SizeHorCursor : Qt::CrossCursor);
}

} // namespace zelvo
