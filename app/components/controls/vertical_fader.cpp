/*
 * A vertical fader that holds no value of its own: Params carry the value, range, step, colour,
 * insets and callbacks. Presses, drags, keys and accessibility actions all become a candidate
 * passed through change, which snaps it and hands it to onChanged; the owner answers with
 * setParams. Painting builds a MetalFaderPainter from the params and draws it through a cached
 * layer. A left press jumps to the pointer and arms a long press that a drag cancels, while a
 * right click inside the widget fires the long-press action at once.
 */
#include "app/components/controls/vertical_fader.h"

#include "app/components/clock/view/ui_clock_of.h"
#include "app/components/controls/fader_geometry.h"
#include "app/components/theme/app_theme_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zelvo {

namespace {

// Vertical travel that turns a press into a drag (a mouse is precise).
constexpr double kDragSlop = 1.0;
// Travel in any direction that cancels a pending long press.
constexpr double kLongPressSlop = 18.0;

} // namespace

VerticalFader::VerticalFader(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _longPress(kLongPress, kLongPressSlop) {
    // Registered here so the factory is in place before any reader asks about this widget.
    registerSteppedControlAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeVerCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VerticalFader::setParams(Params params) {
    _params = std::move(params);
    update();
}

void VerticalFader::change(double candidate) {
    if (!_params.onChanged)
        return;
    // The owner may rebuild the fader from inside its handler.
    auto onChanged = _params.onChanged;
    // Calls a copy of the callback, so a handler that replaces the params does not destroy the
    // function while it is still running.
    onChanged(faderSnap(candidate, _params.step, _params.min, _params.max));
}

// Maps a y position to a value over the height left between the top and bottom insets.
double VerticalFader::valueAt(double y) const {
    return faderValueAt(y, height(), _params.insets.top(), _params.insets.bottom(), _params.min, _params.max);
}

QString VerticalFader::valueText() const {
    return faderValueText(_params.value);
}

// The announced values go through the same snapping as a real step, so a reader hears the value a
// step will actually give.
QString VerticalFader::accessibleIncreasedValue() const {
    return faderValueText(faderSnap(_params.value + _params.step, _params.step, _params.min, _params.max));
}

QString VerticalFader::accessibleDecreasedValue() const {
    return faderValueText(faderSnap(_params.value - _params.step, _params.step, _params.min, _params.max));
}

void VerticalFader::longPress() {
    if (_params.onLongPress) {
        auto onLongPress = _params.onLongPress;
        onLongPress();
    }
}

MetalFaderPainter VerticalFader::painter() const {
    const AppPalette palette = appColors(this);
    MetalFaderPainter f;
    f.palette = palette;
    f.value = _params.value;
    f.min = _params.min;
    f.max = _params.max;
    f.color = palette.resolve(_params.color);
    f.insetTop = _params.insets.top();
    f.insetBottom = _params.insets.bottom();
    return f;
}

void VerticalFader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Hands the painter description, size and pixel ratio to the cached layer, and the lambda
    // draws only when the layer asks for a new picture.
    const QPixmap& layer =
        _layer.get(painter(), size(), paintPixelRatio(p),
                   [this](QPainter& p, const MetalFaderPainter& f) { f.paint(p, QSizeF(size())); });
    p.drawPixmap(0, 0, layer);
}

void VerticalFader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        _pressed = true;
        _dragging = false;
        _pressAt = event->position();
        _longPress.press(clock::uiClockOf(this), _pressAt, [this] { longPress(); });
        // A press sets the value at once, before any drag.
        change(valueAt(event->position().y()));
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The right press is accepted so that its release comes back to this widget.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VerticalFader::mouseMoveEvent(QMouseEvent* event) {
    // After a long press fires, moves are ignored until the button is released.
    if (!_pressed || _longPress.fired()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF travel = event->position() - _pressAt;
    // A drag starts only after more than one pixel of vertical travel, and starting one cancels
    // the pending long press.
    if (!_dragging && std::abs(travel.y()) > kDragSlop) {
        _dragging = true;
        _longPress.cancel();
    }
    _longPress.move(event->position());
    if (_dragging)
        change(valueAt(event->position().y())); // absolute: the thumb follows the pointer
    event->accept();
}

void VerticalFader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _pressed) {
        _pressed = false;
        _dragging = false;
        _longPress.cancel();
        event->accept();
        return;
    }
    // A right release fires the long-press action only when it lands inside the widget.
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
        longPress();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void VerticalFader::keyPressEvent(QKeyEvent* event) {
    constexpr auto blocking = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    // Any modifier held sends the key to the base class unhandled.
    if (!(event->modifiers() & blocking)) {
        switch (event->key()) {
        case Qt::Key_Up:
            // Up and Down step from the current value, and Home and End jump to the ends of the
            // range. Each goes through change, which snaps the result.
            change(_params.value + _params.step);
            event->accept();
            return;
        case Qt::Key_Down:
            change(_params.value - _params.step);
            event->accept();
            return;
        case Qt::Key_Home:
            change(_params.min);
            event->accept();
            return;
        case Qt::Key_End:
            change(_params.max);
            event->accept();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace zelvo
