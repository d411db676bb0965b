/*
 * Widget tests for RotaryKnob and its EncoderKnob and VolumeKnob forms, driven by synthetic mouse,
 * wheel and key events. The knob never changes its own value: it reports whole detents through
 * onStep, which the fixture records, and the owner rebuilds it with setParams. The tests cover
 * dragging with a carried remainder, wheel and key steps, the disabled state without onStep, the
 * accessible texts and actions, and when the cached layer is repainted.
 */
#include "app/components/controls/rotary_knob.h"
#include "tests/support/input_events.h"

#include <QAccessible>
#include <cmath>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

constexpr double kKnobDegree = kKnobPi / 180.0;

// A knob's owner that records the detents it is told.
class KnobFixture : public ::testing::Test {
protected:
    // Each count passed to onStep, in call order.
    std::vector<int> steps;
    // Without onStep the knob is disabled, as the test of that state shows.
    RotaryKnob::Params params(bool active = true) {
        RotaryKnob::Params p;
        p.size = 80;
        p.label = QStringLiteral("Громкость");
        p.value = 10;
        p.min = 0;
        p.max = 60;
        p.step = 1;
        if (active)
            p.onStep = [this](int n) { steps.push_back(n); };
        return p;
    }

    static QPointF onKnob(const RotaryKnob& knob, double degrees) {
        const QRectF r = knob.knobRect();
        // A point at 40% of the knob's width from its centre, at the given clockwise angle.
        return r.center() +
               QPointF(std::cos(degrees * kKnobDegree), std::sin(degrees * kKnobDegree)) * (r.width() * 0.4);
    }
};

} // namespace

TEST_F(KnobFixture, DragReportsDetentsWithTheRemainderCarriedWithinOneDrag) {
    RotaryKnob knob(params());
    ASSERT_TRUE(showActive(knob));
    // Pressing takes focus and starts the drag; moves to 20°, 24° and -6° give 3 (2° left), 1
    // (none left) and -30°, which is -5.
    mouse(knob, QEvent::MouseButtonPress, onKnob(knob, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(knob.hasFocus());
    mouse(knob, QEvent::MouseMove, onKnob(knob, 20), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseMove, onKnob(knob, 24), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseMove, onKnob(knob, -6), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseButtonRelease, onKnob(knob, -6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(steps, (std::vector<int>{3, 1, -5}));

    // Movement after the release turns nothing.
    mouse(knob, QEvent::MouseMove, onKnob(knob, 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(KnobFixture, WheelAndArrowKeysStepByOne) {
    RotaryKnob knob(params());
    ASSERT_TRUE(showActive(knob));

    EXPECT_TRUE(wheel(knob, {0, 120}));  // away from the user
    EXPECT_TRUE(wheel(knob, {0, -120})); // toward the user
    // 120 is one notch; this signal is four notches yet still a single step.
    EXPECT_TRUE(wheel(knob, {0, 480}));  // one signal is one step whatever its size
    // Horizontal travel is not consumed, so an enclosing scroll view can take it.
    EXPECT_FALSE(wheel(knob, {120, 0})); // sideways: left to the enclosing view
    EXPECT_TRUE(knob.hasFocus());
    EXPECT_EQ(steps, (std::vector<int>{1, -1, 1}));
    steps.clear();

    EXPECT_TRUE(key(knob, Qt::Key_Up));
    // Modifiers do not scale the step: Shift and Control still give one.
    EXPECT_TRUE(key(knob, Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(key(knob, Qt::Key_Down, Qt::ControlModifier));
    EXPECT_TRUE(key(knob, Qt::Key_Left));
    EXPECT_TRUE(key(knob, Qt::Key_Up, Qt::NoModifier, true)); // held: repeats keep stepping
    EXPECT_TRUE(key(knob, Qt::Key_Up, Qt::NoModifier, true));
    EXPECT_FALSE(key(knob, Qt::Key_A));
    // Key releases are not consumed; only presses, repeats included, step.
    EXPECT_FALSE(key(knob, Qt::Key_Up, Qt::NoModifier, false, QEvent::KeyRelease));
    EXPECT_EQ(steps, (std::vector<int>{1, 1, -1, -1, 1, 1}));
}

// A touchpad or a fine wheel sends many small amounts: a notch's worth is one
// detent, not one detent per event.
TEST_F(KnobFixture, FineWheelTravelAddsUpToANotchPerDetent) {
    // dy is the vertical wheel delta, where 120 is one notch; inverted marks natural scrolling.
    struct Stroke {
        int dy;
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
        bool inverted = false;
    };
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        std::vector<int> steps;
    };
    // Fine wheel: eight 30s make 240, two notches. A turn back: the 90 is dropped when -30
    // arrives, -30 and -90 reach -120 for one step, and the final 30 drops the rest. Touchpad:
    // -140 gives one step and the momentum strokes after ScrollEnd add none. Natural scrolling
    // turns -120 into +1.
    const Case cases[] = {
        {"fine wheel", {{30}, {30}, {30}, {30}, {30}, {30}, {30}, {30}}, {1, 1}},
        {"a turn back drops the rest", {{90}, {-30}, {-90}, {30}}, {-1}},
        {"touchpad gesture",
         {{0, Qt::ScrollBegin},
          {-70, Qt::ScrollUpdate},
          {-70, Qt::ScrollUpdate},
          {0, Qt::ScrollEnd},
          {-120, Qt::ScrollMomentum},
          {-120, Qt::ScrollMomentum}},
         {-1}},
        {"natural scrolling", {{-120, Qt::NoScrollPhase, true}}, {1}},
    };
    for (const Case& c : cases) {
        RotaryKnob knob(params());
        steps.clear();
        for (const Stroke& s : c.strokes)
            EXPECT_TRUE(wheel(knob, {0, s.dy}, s.phase, s.inverted))
                << c.name << ": the knob keeps its gesture";
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST_F(KnobFixture, WithoutAStepActionTheKnobIsDisabledAndPassesInputOn) {
    RotaryKnob knob(params(false));
    ASSERT_TRUE(showActive(knob));
    // With no action there is no value text, only a dash.
    EXPECT_EQ(knob.valueText(), QStringLiteral("—"));
    EXPECT_EQ(knob.focusPolicy(), Qt::NoFocus);
    mouse(knob, QEvent::MouseButtonPress, onKnob(knob, 0), Qt::LeftButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseMove, onKnob(knob, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(knob.hasFocus());
    EXPECT_FALSE(key(knob, Qt::Key_Up));
    EXPECT_FALSE(wheel(knob, {0, 120}));
    // stepBy reaches nobody here: steps is still empty before the rebuild, as the final check
    // shows.
    knob.stepBy(1);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&knob);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().disabled);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("—"));
    EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());

    // The owner gives it an action: enabled from that rebuild on.
    knob.setParams(params(true));
    // The rebuild with an action brings strong focus and the real value text.
    EXPECT_EQ(knob.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(knob.valueText(), QStringLiteral("10"));
    EXPECT_TRUE(key(knob, Qt::Key_Up));
    EXPECT_EQ(steps, std::vector<int>{1});
}

TEST_F(KnobFixture, AccessibleNodeCarriesLabelValueAndOneStepTexts) {
    auto p = params();
    p.value = 59.5;
    p.decimals = 1;
    p.formatter = [](double v) -> std::optional<QString> {
        // Below 1 the formatter gives nothing and the knob's own one-decimal text is used, as
        // describe(0.25) shows below.
        if (v < 1)
            return std::nullopt; // falls back to the default text
        return QString::number(v, 'f', 1) + QStringLiteral(" дБ");
    };
    RotaryKnob knob(p);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&knob);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Dial);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Громкость"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("59.5 дБ"));
    EXPECT_TRUE(a->text(QAccessible::Description).isEmpty()); // the tool tip stays out
    auto* actions = a->actionInterface();
    // 59.5 + 1 is 60.5, clamped to the maximum of 60.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()),
              QStringLiteral("60.0 дБ")); // clamped to max
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::decreaseAction()),
              QStringLiteral("58.5 дБ"));
    // Each action sends one detent through onStep, +1 then -1.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));
    EXPECT_EQ(knob.describe(0.25), QStringLiteral("0.3"));
}

TEST_F(KnobFixture, ValueOutsideTheRangeShowsItsOwnText) {
    auto p = params();
    p.value = 80;
    RotaryKnob knob(p);
    // 80 lies above max 60 and is shown as it is, not clamped.
    EXPECT_EQ(knob.valueText(), QStringLiteral("80"));
    EXPECT_EQ(knob.toolTip(), QStringLiteral("Вращайте ручку, используйте колесо мыши или стрелки"));
}

TEST_F(KnobFixture, EndlessPointerSurvivesTheOwnersRebuildAndTheLayerRepaintsOnlyOnChange) {
    EncoderKnob::Params e;
    e.size = 80;
    e.value = 98.0;
    e.min = 87.5;
    e.max = 108;
    e.step = 0.05;
    e.decimals = 2;
    // The gesture key becomes the widget's object name.
    e.gestureKey = QStringLiteral("fm-encoder");
    e.onStep = [this](int n) { steps.push_back(n); };
    EncoderKnob knob(e);
    knob.resize(knob.sizeHint());
    EXPECT_EQ(knob.objectName(), QStringLiteral("fm-encoder"));
    EXPECT_TRUE(knob.params().rotateVisual);
    EXPECT_EQ(knob.valueText(), QStringLiteral("98.00"));

    knob.grab();
    knob.grab();
    // The second grab reuses the cached layer.
    EXPECT_EQ(knob.layerPaintCount(), 1);

    knob.stepBy(2);
    // Two detents of 6° turn the pointer 12°.
    EXPECT_NEAR(knob.visualAngle(), 12 * kKnobDegree, 1e-12);
    knob.grab();
    EXPECT_EQ(knob.layerPaintCount(), 2);

    e.value = 98.1;
    e.label = QStringLiteral("Настройка частоты FM");
    knob.setParams(e);
    // The owner's rebuild keeps the pointer where stepBy left it.
    EXPECT_NEAR(knob.visualAngle(), 12 * kKnobDegree, 1e-12);
    knob.grab();
    EXPECT_EQ(knob.layerPaintCount(), 3); // the value moved
    e.label = QStringLiteral("другая подпись");
    knob.setParams(e);
    knob.grab();
    // A new label alone does not repaint the layer.
    EXPECT_EQ(knob.layerPaintCount(), 3); // nothing the drawing uses changed
}

TEST_F(KnobFixture, VolumeKnobIsAWholeNumberArcKnobFromZero) {
    VolumeKnob::Params v;
    v.value = 7.6;
    v.max = 96;
    v.label = QStringLiteral("Уровень");
    v.onStep = [this](int n) { steps.push_back(n); };
    VolumeKnob knob(v);
    // VolumeKnob supplies min 0 and step 1, an arc without visual rotation, and no caption.
    EXPECT_EQ(knob.params().min, 0.0);
    EXPECT_EQ(knob.params().step, 1.0);
    EXPECT_FALSE(knob.params().rotateVisual);
    EXPECT_TRUE(knob.params().caption.isEmpty());
    // 7.6 is shown as the whole number 8, and the accessible increased value is 9.
    EXPECT_EQ(knob.valueText(), QStringLiteral("8"));
    EXPECT_EQ(knob.accessibleIncreasedValue(), QStringLiteral("9"));
    knob.stepBy(1);
    // An arc knob's pointer does not rotate on a step.
    EXPECT_EQ(knob.visualAngle(), 0.0);
    EXPECT_EQ(steps, std::vector<int>{1});
}
