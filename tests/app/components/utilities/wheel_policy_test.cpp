#include "app/components/utilities/wheel_policy.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/widgets/fit_to_box.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/support/input_events.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

constexpr QPoint kNotchDown{0, -120};

RotaryKnob::Params knobParams(int* steps) {
    RotaryKnob::Params p;
    p.size = 60;
    p.label = QStringLiteral("Частота");
    p.onStep = [steps](int n) { *steps += n; };
    return p;
}

// A control of the page, and how to read its value.
struct ControlCase {
    const char* name;
    QWidget* control;
    std::function<int()> value;
};

// A tall page of value controls in a view that scrolls, under the policy;
// the controls stand low enough to stay in sight while the page scrolls a few
// notches.
class WheelPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(320, 600);
        auto* layout = new QVBoxLayout(&window);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        combo = new QComboBox(page);
        combo->addItems(
            {QStringLiteral("125 кбит/с"), QStringLiteral("500 кбит/с"), QStringLiteral("800 кбит/с")});
        combo->setCurrentIndex(1);
        slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(0, 60);
        slider->setValue(20);
        spin = new QSpinBox(page);
        spin->setRange(0, 100);
        spin->setValue(50);
        knob = new RotaryKnob(knobParams(&knobSteps), page);
        dragSlider = new QSlider(Qt::Horizontal, page);
        dragSlider->setRange(0, 30);
        dragSlider->setValue(10);
        dragSlider->setTracking(false);
        column->addSpacing(250);
        for (QWidget* w : std::initializer_list<QWidget*>{combo, slider, spin, knob, dragSlider})
            column->addWidget(w);
        column->addSpacing(1500);
        scroll->setWidget(page);
        ASSERT_TRUE(showActive(window));
    }

    int scrolled() const { return scroll->verticalScrollBar()->value(); }

    std::shared_ptr<clock::ManualClock> time = std::make_shared<clock::ManualClock>();
    WheelPolicy policy{*qApp, *time};
    QWidget window;
    QScrollArea* scroll;
    QComboBox* combo;
    QSlider* slider;
    QSpinBox* spin;
    RotaryKnob* knob;
    int knobSteps = 0;
    QSlider* dragSlider;
};

} // namespace

TEST_F(WheelPolicyTest, InAScrollingViewTheWheelScrollsPastStockControlsWithoutFocusAndTurnsAFocusedOne) {
    const ControlCase cases[] = {
        {"combo box", combo, [this] { return combo->currentIndex(); }},
        {"slider", slider, [this] { return slider->value(); }},
        {"spin box", spin, [this] { return spin->value(); }},
    };
    for (const ControlCase& c : cases) {
        scroll->verticalScrollBar()->setValue(0);
        window.setFocus();
        const int before = c.value();
        userWheel(*c.control, kNotchDown);
        EXPECT_EQ(c.value(), before) << c.name << ": passed over, it keeps its value";
        EXPECT_GT(scrolled(), 0) << c.name << ": the page scrolls instead";
        EXPECT_FALSE(c.control->hasFocus()) << c.name << ": the wheel gives no focus";

        time->advance(WheelPolicy::kGestureRest);
        c.control->setFocus();
        ASSERT_TRUE(c.control->hasFocus()) << c.name;
        const int at = scrolled();
        EXPECT_TRUE(userWheel(*c.control, kNotchDown)) << c.name;
        EXPECT_NE(c.value(), before) << c.name << ": with focus it takes the wheel";
        EXPECT_EQ(scrolled(), at) << c.name;
        time->advance(WheelPolicy::kGestureRest);
    }
}

// The knob's tooltip offers the wheel: a gesture that begins over it turns it,
// focused or not, and leaves the page where it is.
TEST_F(WheelPolicyTest, AGestureThatBeginsOverAKnobTurnsIt) {
    window.setFocus();
    for (int notch = 0; notch < 3; ++notch)
        EXPECT_TRUE(wheelOver(*knob, {0, 120}));
    EXPECT_EQ(knobSteps, 3);
    EXPECT_EQ(scrolled(), 0);
    EXPECT_TRUE(knob->hasFocus());
}

// Scrolling a page past a control never changes it: the gesture scrolls on
// over every control, focused or not, until the wheel has rested.
TEST_F(WheelPolicyTest, AGestureThatScrollsThePageKeepsScrollingUntilTheWheelRests) {
    const ControlCase cases[] = {
        {"knob", knob, [this] { return knobSteps; }},
        {"focused combo box", combo, [this] { return combo->currentIndex(); }},
        {"focused spin box", spin, [this] { return spin->value(); }},
    };
    const auto justUnderRest = WheelPolicy::kGestureRest - std::chrono::milliseconds(1);
    for (const ControlCase& c : cases) {
        scroll->verticalScrollBar()->setValue(0);
        c.control->setFocus();
        const int before = c.value();
        // The page takes the gesture's first notch, away from the controls.
        deliverWheel(*scroll->widget(), QPointF(5, 5), kNotchDown);
        ASSERT_GT(scrolled(), 0) << c.name;
        for (int notch = 0; notch < 3; ++notch) {
            time->advance(justUnderRest);
            const int at = scrolled();
            wheelOver(*c.control, kNotchDown);
            EXPECT_EQ(c.value(), before) << c.name << ", notch " << notch;
            EXPECT_GT(scrolled(), at) << c.name << ", notch " << notch;
        }
        time->advance(WheelPolicy::kGestureRest);
        EXPECT_TRUE(wheelOver(*c.control, kNotchDown)) << c.name;
        EXPECT_NE(c.value(), before) << c.name << ": once the wheel has rested, a new gesture";
        time->advance(WheelPolicy::kGestureRest);
    }
}

TEST_F(WheelPolicyTest, ASliderThatSetsItsValueAtTheEndOfADragSetsItOnceAfterTheWheelRests) {
    QSignalSpy moved(dragSlider, &QSlider::sliderMoved);
    QSignalSpy changed(dragSlider, &QSlider::valueChanged);
    userWheel(*dragSlider, kNotchDown);
    EXPECT_EQ(dragSlider->value(), 10) << "without focus the page scrolls";
    EXPECT_EQ(moved.count(), 0);

    time->advance(WheelPolicy::kGestureRest);
    dragSlider->setFocus();
    for (int notch = 0; notch < 3; ++notch) {
        EXPECT_TRUE(userWheel(*dragSlider, {0, 120}));
        time->advance(WheelPolicy::kSliderWheelRest / 2);
    }
    EXPECT_EQ(moved.count(), 3) << "the handle follows each notch";
    EXPECT_EQ(dragSlider->sliderPosition(), 13);
    EXPECT_EQ(changed.count(), 0) << "nothing is set while the wheel turns";
    time->advance(WheelPolicy::kSliderWheelRest / 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().toInt(), 13);
    EXPECT_FALSE(dragSlider->isSliderDown());
    time->advance(WheelPolicy::kSliderWheelRest * 2);
    EXPECT_EQ(changed.count(), 1);
}

// The fixed dashboard is no scrolling view: its knobs step by the wheel
// without focus. A scaled view inside a scrolling page is part of the page.
TEST(WheelPolicy, KnobsOutsideScrollingViewsKeepTheWheel) {
    clock::ManualClock time;
    WheelPolicy policy(*qApp, time);
    int steps = 0;
    QWidget fixed;
    fixed.resize(200, 200);
    auto* knob = new RotaryKnob(knobParams(&steps), &fixed);
    knob->setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(showActive(fixed));
    EXPECT_TRUE(userWheel(*knob, {0, 120}));
    EXPECT_EQ(steps, 1);

    QWidget window;
    window.resize(300, 300);
    auto* scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 300, 300);
    auto* page = new QWidget;
    page->resize(280, 2000);
    auto* scaledKnob = new RotaryKnob(knobParams(&steps));
    auto* box = new FitToBox(scaledKnob, QSize(100, 100), 1, page);
    box->setGeometry(0, 100, 200, 200);
    scroll->setWidget(page);
    ASSERT_TRUE(showActive(window));
    EXPECT_EQ(WheelPolicy::scrollingView(scaledKnob), scroll);
    EXPECT_EQ(WheelPolicy::scrollingView(knob), nullptr);
    // Through the scaled view, as the pointer over it sends it.
    EXPECT_TRUE(wheelOver(*scaledKnob, {0, 120}));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    time.advance(WheelPolicy::kGestureRest);
    deliverWheel(*page, QPointF(250, 5), kNotchDown);
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
    wheelOver(*scaledKnob, kNotchDown);
    EXPECT_EQ(steps, 2) << "a page scroll passes over it";
}

namespace {
class WheelPolicyInTheApplication : public ShellTest {};
} // namespace

// The home dashboard is fixed at every size: its knobs keep their wheel steps.
TEST_F(WheelPolicyInTheApplication, TheHomeDashboardIsNoScrollingView) {
    for (auto [width, height] : {std::pair{1300, 800}, std::pair{400, 600}}) {
        start(width, height);
        settle();
        // The dashboard is drawn in scaled views that hold a widget tree of their own.
        QList<RotaryKnob*> knobs = page()->findChildren<RotaryKnob*>();
        for (FitToBox* box : page()->findChildren<FitToBox*>())
            knobs += box->content()->findChildren<RotaryKnob*>();
        ASSERT_FALSE(knobs.isEmpty()) << width;
        for (RotaryKnob* knob : knobs)
            EXPECT_EQ(WheelPolicy::scrollingView(knob), nullptr)
                << width << " " << knob->objectName().toStdString();
        harness.root.reset();
        appRef.releaseForTests();
        resetAppInitializationForTests();
    }
}
