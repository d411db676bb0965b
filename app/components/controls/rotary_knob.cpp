/*
 * RotaryKnob turns drags, wheel events, arrow keys and accessibility actions into signed detent
 * counts and hands every count to report, which drops zero counts and does nothing while onStep is
 * unset. _turn follows drags and the visual angle, and _wheel turns wheel travel into detents.
 * Painting takes the knob picture from a cached layer and then draws the caption and the value
 * text beneath it. EncoderKnob and VolumeKnob only translate their own parameter structs into
 * RotaryKnob::Params.
 */
#include "app/components/controls/rotary_knob.h"

#include "app/components/theme/app_theme_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kDisabledOpacity = 0.4;
constexpr int kCaptionPixels = 9;
constexpr double kCaptionLetterSpacing = 1.2;
constexpr int kValuePixels = 10;
constexpr int kTextGap = 2;
const QString kNoValue = QStringLiteral("—");
const QString kToolTip = QStringLiteral("Вращайте ручку, используйте колесо мыши или стрелки");

} // namespace

RotaryKnob::RotaryKnob(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _turn(_params.detentsPerTurn) {
    registerSteppedControlAccessibility();
    setToolTip(kToolTip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyInteractivity();
}

void RotaryKnob::setParams(Params params) {
    // The width follows the texts, so a new value text may resize the control.
    const QSize before = sizeHint();
    // _turn changes only when the detent count changes; otherwise it keeps its state across
    // rebuilds.
    if (params.detentsPerTurn != _params.detentsPerTurn)
        _turn.setDetentsPerTurn(params.detentsPerTurn);
    _params = std::move(params);
    // Clearing onStep switches the value text to "—", which can change the width, so the size is
    // compared after this call.
    applyInteractivity();
    if (sizeHint() != before)
        updateGeometry();
    update();
}

void RotaryKnob::applyInteractivity() {
    // An empty gestureKey leaves the current objectName as it is.
    if (!_params.gestureKey.isEmpty())
        setObjectName(_params.gestureKey);
    const bool active = isActive();
    setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(active ? Qt::OpenHandCursor : Qt::ArrowCursor);
    if (!active) {
        // A knob that loses onStep drops any drag in progress, so a later mouse move is not taken
        // for one.
        _dragging = false;
        if (hasFocus())
            clearFocus();
    }
}

QString RotaryKnob::describe(double x) const {
    // A formatter that returns no text falls back to fixed-point, and a negative decimals count is
    // treated as 0.
    if (_params.formatter)
        if (auto text = _params.formatter(x))
            return *text;
    return QString::number(x, 'f', std::max(0, _params.decimals));
}

QString RotaryKnob::valueText() const {
    return isActive() ? describe(_params.value) : kNoValue;
}

QString RotaryKnob::accessibleIncreasedValue() const {
    // std::max keeps the clamp's upper bound at or above min, so a max below min gives min rather
    // than an inverted range.
    return describe(
        std::clamp(_params.value + _params.step, _params.min, std::max(_params.min, _params.max)));
}

QString RotaryKnob::accessibleDecreasedValue() const {
    return describe(
        std::clamp(_params.value - _params.step, _params.min, std::max(_params.min, _params.max)));
}

void RotaryKnob::report(int detents) {
    if (detents == 0 || !isActive())
        return;
    // The owner may rebuild the knob from inside its handler.
    auto onStep = _params.onStep;
    // Calling a local copy keeps the handler alive even if setParams replaces _params.onStep
    // during the call.
    onStep(detents);
}

void RotaryKnob::stepBy(int detents) {
    if (!isActive() || detents == 0)
        return;
    // Only when the pointer turns with the steps does the picture change, so only then is a
    // repaint asked for.
    _turn.step(detents, _params.rotateVisual);
    if (_params.rotateVisual)
        update();
    report(detents);
}

QFont RotaryKnob::captionFont() const {
    QFont f = font();
    f.setPixelSize(kCaptionPixels);
    f.setLetterSpacing(QFont::AbsoluteSpacing, kCaptionLetterSpacing);
    return f;
}

QFont RotaryKnob::valueFont() const {
    QFont f = font();
    f.setPixelSize(kValuePixels);
    return f;
}

QSize RotaryKnob::sizeHint() const {
    // The width is the widest of the square and each shown text, and each text adds its height
    // plus a 2 px gap; for example, a 64 px knob with a 70 px wide caption is 70 wide.
    double width = _params.size;
    double height = _params.size;
    if (!_params.caption.isEmpty()) {
        QFontMetricsF fm(captionFont());
        width = std::max(width, fm.horizontalAdvance(_params.caption));
        height += kTextGap + fm.height();
    }
    if (_params.showValue) {
        QFontMetricsF fm(valueFont());
        width = std::max(width, fm.horizontalAdvance(valueText()));
        height += kTextGap + fm.height();
    }
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRectF RotaryKnob::knobRect() const {
    // The square is centred across the widget's width, which may be wider for long texts, and sits
    // at the top.
    return {(width() - _params.size) / 2.0, 0.0, _params.size, _params.size};
}

KnobPainter RotaryKnob::painter() const {
    const AppPalette palette = appColors(this);
    KnobPainter k;
    k.palette = palette;
    k.fraction = knobFraction(_params.value, _params.min, _params.max);
    k.visualAngle = _turn.visualAngle();
    k.endless = _params.rotateVisual;
    // A detent count of zero or less is passed to the painter as 1.
    k.endlessTicks = std::max(1, _params.detentsPerTurn);
    k.accent = palette.resolve(_params.color);
    return k;
}

void RotaryKnob::paintEvent(QPaintEvent*) {
    const QRectF square = knobRect();
    const KnobPainter knob = painter();
    const QSize layerSize(static_cast<int>(std::ceil(square.width())),
                          static_cast<int>(std::ceil(square.height())));
    QPainter p(this);
    // The picture comes from _layer for this painter state, layer size and pixel ratio; the lambda
    // draws it when the layer needs a new one.
    const QPixmap& layer = _layer.get(knob, layerSize, paintPixelRatio(p),
                                      [&](QPainter& p, const KnobPainter& k) { k.paint(p, square.size()); });

    // Only the knob picture is dimmed when disabled; opacity is reset so the texts below draw at
    // full strength.
    p.setOpacity(isActive() ? 1.0 : kDisabledOpacity);
    p.drawPixmap(square.topLeft(), layer);
    p.setOpacity(1.0);

    double y = square.bottom();
    // The texts stack under the square, each 2 px below the previous one, following the same sums
    // as sizeHint.
    if (!_params.caption.isEmpty()) {
        p.setFont(captionFont());
        p.setPen(knob.palette.secondaryText());
        const double h = QFontMetricsF(captionFont()).height();
        p.drawText(QRectF(0, y + kTextGap, width(), h), Qt::AlignHCenter | Qt::AlignTop, _params.caption);
        y += kTextGap + h;
    }
    if (_params.showValue) {
        p.setFont(valueFont());
        p.setPen(knob.accent);
        const double h = QFontMetricsF(valueFont()).height();
        p.drawText(QRectF(0, y + kTextGap, width(), h), Qt::AlignHCenter | Qt::AlignTop, valueText());
    }
}

void RotaryKnob::mousePressEvent(QMouseEvent* event) {
    // Presses on the text area below the square, or with other buttons, go to QWidget.
    if (!isActive() || event->button() != Qt::LeftButton || !knobRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The angle is measured from the square's own corner, so extra widget width for long texts
    // does not shift the centre.
    _turn.begin(knobPointerAngle(event->position() - knobRect().topLeft(), _params.size));
    _dragging = true;
    event->accept();
}

void RotaryKnob::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The detents this move crossed, which may be zero.
    const int detents = _turn.rotate(knobPointerAngle(event->position() - knobRect().topLeft(), _params.size),
                                     _params.rotateVisual);
    if (_params.rotateVisual)
        update();
    report(detents);
    event->accept();
}

void RotaryKnob::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends a drag, since only a left press starts one.
    if (_dragging && event->button() == Qt::LeftButton) {
        _dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RotaryKnob::wheelEvent(QWheelEvent* event) {
    if (!isActive()) {
        event->ignore(); // left to the enclosing view
        return;
    }
    const Qt::ScrollPhase phase = event->phase();
    int dy = event->angleDelta().y();
    if (event->inverted())
        dy = -dy; // the wheel's own direction, whatever the system's scrolling direction
    if (dy == 0 && phase != Qt::ScrollBegin && phase != Qt::ScrollEnd) {
        event->ignore(); // sideways: left to the enclosing view
        return;
    }
    // A touchpad gesture that begins here stays here: its start and end carry
    // no travel, and the glide after the fingers lift turns nothing.
    event->accept();
    if (phase == Qt::ScrollMomentum)
        return;
    // The knob takes the focus on the first wheel turn, so arrow keys then act on the same knob.
    setFocus(Qt::MouseFocusReason);
    // turn gives a signed detent count, or zero when this travel yields none.
    if (const int detent = _wheel.turn(dy))
        stepBy(detent); // away from the user: up
}

void RotaryKnob::keyPressEvent(QKeyEvent* event) {
    if (isActive()) {
        switch (event->key()) {
        // Up and Right step +1 and Down and Left step −1, matching accessibleIncrease and
        // accessibleDecrease; other keys, and every key while disabled, go to QWidget.
        case Qt::Key_Up:
        case Qt::Key_Right:
            stepBy(1);
            event->accept();
            return;
        case Qt::Key_Down:
        case Qt::Key_Left:
            stepBy(-1);
            event->accept();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

RotaryKnob::Params EncoderKnob::knobParams(const Params& p) {
    // A plain field copy; the encoder's rotateVisual defaults to true, unlike RotaryKnob's.
    RotaryKnob::Params k;
    k.size = p.size;
    k.value = p.value;
    k.min = p.min;
    k.max = p.max;
    k.step = p.step;
    k.caption = p.caption;
    k.label = p.label;
    k.decimals = p.decimals;
    k.detentsPerTurn = p.detentsPerTurn;
    k.color = p.color;
    k.formatter = p.formatter;
    k.showValue = p.showValue;
    k.gestureKey = p.gestureKey;
    k.rotateVisual = p.rotateVisual;
    k.onStep = p.onStep;
    return k;
}

EncoderKnob::EncoderKnob(const Params& params, QWidget* parent) : RotaryKnob(knobParams(params), parent) {}

// A whole-number volume 0..max, one unit per detent, with no caption and a fixed pointer;
// detentsPerTurn keeps RotaryKnob's default.
RotaryKnob::Params VolumeKnob::knobParams(const Params& p) {
    RotaryKnob::Params k;
    k.size = p.size;
    k.value = p.value;
    k.min = 0;
    k.max = p.max;
    k.step = 1;
    k.decimals = 0;
    k.caption = QString();
    k.label = p.label;
    k.color = p.color;
    k.formatter = p.formatter;
    k.showValue = p.showValue;
    k.gestureKey = p.gestureKey;
    k.rotateVisual = false;
    k.onStep = p.onStep;
    return k;
}

VolumeKnob::VolumeKnob(const Params& params, QWidget* parent) : RotaryKnob(knobParams(params), parent) {}

} // namespace zelvo
