#include "app/components/utilities/wheel_policy.h"

#include "app/components/controls/rotary_knob.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

namespace zelvo {

namespace {
// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;

// Whether the wheel over `widget` moves the page of a scrolling view: the
// view's own viewport, or one of its scroll bars.
bool scrollsAPage(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget))
        return WheelPolicy::scrollingView(widget) != nullptr;
    const QWidget* owner = widget->parentWidget();
    const auto* view = qobject_cast<const QAbstractScrollArea*>(owner);
    return view && view->viewport() == widget &&
           (qobject_cast<const QScrollArea*>(view) || qobject_cast<const QAbstractItemView*>(view));
}
} // namespace

WheelPolicy::WheelPolicy(QApplication& app, clock::UiClock& time) : _app(app), _time(time) {
    _app.installEventFilter(this);
    for (QWidget* widget : QApplication::allWidgets())
        polish(widget);
}

WheelPolicy::~WheelPolicy() {
    endSliderWheel();
    _app.removeEventFilter(this);
}

bool WheelPolicy::isValueControl(const QWidget* widget) {
    if (!widget)
        return false;
    if (qobject_cast<const QAbstractSlider*>(widget))
        return !qobject_cast<const QScrollBar*>(widget);
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const RotaryKnob*>(widget);
}

QAbstractScrollArea* WheelPolicy::scrollingView(const QWidget* widget) {
    const QWidget* at = widget;
    while (at) {
        auto* area = qobject_cast<QAbstractScrollArea*>(const_cast<QWidget*>(at));
        if (at != widget && (qobject_cast<QScrollArea*>(area) || qobject_cast<QAbstractItemView*>(area)))
            return area;
        if (at->isWindow()) {
            // A widget tree shown in a scaled view lies inside that view.
            const QGraphicsProxyWidget* proxy = at->graphicsProxyWidget();
            if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
                return nullptr;
            at = proxy->scene()->views().constFirst();
            continue;
        }
        at = at->parentWidget();
    }
    return nullptr;
}

void WheelPolicy::polish(QWidget* widget) {
    // The wheel passes over controls while a page scrolls; it must not
    // take the keyboard focus on the way.
    if (isValueControl(widget) && widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool WheelPolicy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        polish(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isValueControl(widget))
            return wheel(widget, static_cast<QWheelEvent*>(event));
        if (scrollsAPage(widget))
            _pageScrolledAt = _time.now();
    }
    return QObject::eventFilter(watched, event);
}

bool WheelPolicy::pageScrolling() const {
    return _pageScrolledAt && _time.now() - *_pageScrolledAt < kGestureRest;
}

bool WheelPolicy::wheel(QWidget* control, QWheelEvent* event) {
    QAbstractScrollArea* view = scrollingView(control);
    const bool takesTheWheel = qobject_cast<RotaryKnob*>(control) || control->hasFocus();
    if (view && (pageScrolling() || !takesTheWheel)) {
        // The view scrolls as if the control were not there. A view at its
        // end leaves the event unaccepted, so that it goes on to the views
        // around it.
        QWidget* viewport = view->viewport();
        QWheelEvent scroll(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                           event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                           event->phase(), event->inverted(), event->source(), event->pointingDevice());
        scroll.setTimestamp(event->timestamp());
        scroll.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &scroll);
        event->setAccepted(scroll.isAccepted());
        return true;
    }
    auto* slider = qobject_cast<QAbstractSlider*>(control);
    if (slider && !slider->hasTracking() && slider->isEnabled()) {
        wheelSlider(slider, event);
        return true;
    }
    return false;
}

void WheelPolicy::wheelSlider(QAbstractSlider* slider, QWheelEvent* event) {
    if (_wheeled != slider) {
        endSliderWheel();
        _wheeled = slider;
        _wheelRemainder = 0;
    }
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    _wheelRemainder += event->inverted() ? -delta : delta;
    int steps = _wheelRemainder / kNotch;
    _wheelRemainder -= steps * kNotch;
    if (slider->invertedControls())
        steps = -steps;
    event->accept();
    if (steps == 0)
        return;
    // Held down, the slider reports each position and keeps its value
    // until it is let go.
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->sliderPosition() + steps * slider->singleStep());
    _rest = _time.singleShot(kSliderWheelRest, [this] { endSliderWheel(); });
}

void WheelPolicy::endSliderWheel() {
    _rest.cancel();
    _wheelRemainder = 0;
    if (QAbstractSlider* slider = std::exchange(_wheeled, nullptr))
        slider->setSliderDown(false);
}

} // namespace zelvo
