#pragma once

#include "app/components/clock/ui_clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class QAbstractScrollArea;
class QAbstractSlider;
class QApplication;
class QWheelEvent;
class QWidget;

namespace zelvo {

// Who takes the mouse wheel, for the whole application.
//
// The wheel comes in gestures: notches (or a touchpad's strokes) less than
// `kGestureRest` apart. A gesture that scrolls a page keeps scrolling it until
// the wheel rests, wherever the pointer goes: a value control it passes over
// (a combo box, a slider other than a scroll bar, a spin box, a rotary knob)
// inside a scrolling view leaves the wheel to the view, focused or not, so
// that scrolling a page never changes a platform setting. A gesture that
// begins over a knob turns the knob. A stock control inside a scrolling view
// takes the wheel only while it has keyboard focus; outside scrolling views
// (the fixed home dashboard) the controls keep the wheel. The wheel no longer
// hands focus to a stock control: a click or the keyboard does.
//
// A slider that reports its value only when a drag ends (tracking off) takes
// wheel notches as such a drag: the handle moves with each notch, and the
// value is set once, `kSliderWheelRest` after the last notch.
class WheelPolicy : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSliderWheelRest{400};
    // A pause of the wheel this long ends a gesture.
    static constexpr std::chrono::milliseconds kGestureRest{500};

    // Applies to the widgets that exist and to every one made later.
    // Gestures and the rest of a wheeled slider run on `time`, which must
    // outlive the policy.
    WheelPolicy(QApplication& app, clock::UiClock& time);
    ~WheelPolicy() override;

    static bool isValueControl(const QWidget* widget);
    // The nearest view around `widget` that scrolls its content, across
    // scaled views that show a widget tree of their own; none outside one.
    static QAbstractScrollArea* scrollingView(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void polish(QWidget* widget);
    bool wheel(QWidget* control, QWheelEvent* event);
    bool pageScrolling() const;
    void wheelSlider(QAbstractSlider* slider, QWheelEvent* event);
    void endSliderWheel();

    QApplication& _app;
    clock::UiClock& _time;
    QPointer<QAbstractSlider> _wheeled;
    int _wheelRemainder = 0;
    clock::Timer _rest;
    // When the wheel last scrolled a page.
    std::optional<clock::Duration> _pageScrolledAt;
};

} // namespace zelvo
