/*
 * Tests the vertical fader in two layers: the geometry helpers that snap a value to a step grid
 * and map between a y position and a value along the track between the top and bottom insets, and
 * the widget itself driven by synthetic mouse and key events. The fixture plays the fader's owner.
 * It records each reported value and passes it straight back through setParams, so the fader's
 * params follow what it reports. Long-press timing runs on a manual clock injected through a
 * provider override, so time moves only when a test advances it.
 */
#include "app/components/controls/fader_geometry.h"
#include "app/components/controls/vertical_fader.h"
#include "app/components/state/view/provider_scope.h"
#include "tests/support/event_loop.h"
#include "tests/support/input_events.h"

#include <QAccessible>
#include <cmath>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

TEST(FaderGeometry, SnapsToTheGridHalvesAwayFromZeroThenClamps) {
    struct Case {
        double value, step, expected;
    };
    // The expected values divide by the step, round with halves away from zero, multiply back and
    // clamp to [-12, 12]. For example, 0.25 / 0.5 = 0.5 rounds to 1, giving 0.5, and 13.0 stays
    // 13.0 on the grid and then clamps to 12. A step of 0 leaves 7.77 as it is.
    const Case cases[] = {
        {3.14, 0.1, 3.1}, {3.04, 0.1, 3.0}, {-2.96, 0.1, -3.0}, {0.25, 0.5, 0.5}, {-0.25, 0.5, -0.5},
        {12.04, 0.1, 12}, {13.0, 0.1, 12},  {-20.0, 0.1, -12},  {7.77, 0, 7.77},  {-0.04, 0.1, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(faderSnap(c.value, c.step, -12, 12), c.expected, 1e-12) << c.value << " / " << c.step;
    EXPECT_FALSE(std::signbit(faderSnap(-0.04, 0.1, -12, 12))); // shown as "0.0", not "-0.0"
    // The text shows one decimal, so 3.04 reads as 3.0 and -12 as -12.0.
    EXPECT_EQ(faderValueText(3.04), QStringLiteral("3.0 дБ"));
    EXPECT_EQ(faderValueText(-12), QStringLiteral("-12.0 дБ"));
}

TEST(FaderGeometry, TrackRunsFromTheTopInsetAtMaxToTheBottomInsetAtMin) {
    // 248 high with 24 px insets: a 200 px track.
    EXPECT_DOUBLE_EQ(faderValueAt(24, 248, 24, 24, -12, 12), 12);
    EXPECT_DOUBLE_EQ(faderValueAt(224, 248, 24, 24, -12, 12), -12);
    // y 124 is 100 px below the top edge, half the track, so the value is midway between the ends:
    // 0.
    EXPECT_DOUBLE_EQ(faderValueAt(124, 248, 24, 24, -12, 12), 0);
    EXPECT_GT(faderValueAt(0, 248, 24, 24, -12, 12), 12); // above the track: clamped by the fader
    // Inverse mapping: 6 is (12 - 6) / 24 = a quarter of the way down from the maximum, so y = 24
    // + 0.25 × 200 = 74.
    EXPECT_DOUBLE_EQ(faderThumbY(6, 248, 24, 24, -12, 12), 74);
    // No room between the insets: a track of one pixel.
    EXPECT_DOUBLE_EQ(faderValueAt(21, 30, 20, 20, -12, 12), -12);
}

namespace {

// The fader's owner: stores every reported value and rebuilds the fader with it.
// Time runs on a manual clock.
class FaderFixture : public ::testing::Test {
protected:
    // Every value passed to onChanged, in order; tests compare the whole list or its tail.
    std::vector<double> reported;
    // Counts onLongPress calls, from both a held press and a right click.
    int longPresses = 0;
    // Shared with the override below, so advance() here moves the clock that the fader inside the
    // scope reads.
    std::shared_ptr<clock::ManualClock> time = std::make_shared<clock::ManualClock>();
    // Parent of the fader; its container resolves uiClockProvider to the manual clock, so the
    // long-press delay passes only when a test calls advance().
    state::ProviderScope window{std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
        state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, time)})};
    // Created in SetUp with window as its parent.
    VerticalFader* fader = nullptr;
    // Read by params() on every call, so a test that changes it must call setParams(params(...))
    // for the new insets to apply.
    QMarginsF insets{0, 24, 0, 24};

    // Builds the params an owner would pass. onChanged records the value and at once hands the
    // fader new params carrying it, so fader->params().value tracks the last report.
    VerticalFader::Params params(double value) {
        VerticalFader::Params p;
        p.value = value;
        p.label = QStringLiteral("Gain · CH 1");
        p.insets = insets;
        p.onChanged = [this](double v) {
            reported.push_back(v);
            fader->setParams(params(v));
        };
        p.onLongPress = [this] { ++longPresses; };
        return p;
    }
    void SetUp() override {
        // params(0) captures this, and its lambda reads fader only when it is called, which
        // happens after this assignment.
        fader = new VerticalFader(params(0), &window);
        // The 248 px height matches the geometry tests: with 24 px insets, y 24 is 12, y 124 is 0
        // and y 224 is -12. x 14 is the middle of the 28 px width.
        fader->resize(28, 248);
        window.resize(28, 248);
        // The window must be shown and active for the focus check after a click.
        ASSERT_TRUE(showActive(window));
    }
    // press, move and release send left-button events at x 14; move reports the left button as
    // held, as in a drag.
    void press(double y) { mouse(*fader, QEvent::MouseButtonPress, {14, y}, Qt::LeftButton, Qt::LeftButton); }
    void move(double y, double x = 14) {
        mouse(*fader, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::LeftButton);
    }
    void release(double y) {
        mouse(*fader, QEvent::MouseButtonRelease, {14, y}, Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace

TEST_F(FaderFixture, ClickJumpsAndDragFollowsThePointerToTheEnds) {
    // y 10 lies above the top edge at 24, so the click jumps to the clamped maximum 12; y 240 lies
    // below 224, giving -12.
    press(10); // above the track
    release(10);
    press(240); // below it
    release(240);
    EXPECT_EQ(reported, (std::vector<double>{12, -12}));
    EXPECT_TRUE(fader->hasFocus());

    reported.clear();
    // The press at 124 reports 0 and the move to 74 reports 6. Both points above the top then
    // report 12 each time.
    press(124);
    move(74);
    move(-50);
    move(-80);
    release(-80);
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_DOUBLE_EQ(reported[0], 0);
    EXPECT_DOUBLE_EQ(reported[1], 6);
    EXPECT_EQ(reported[2], 12); // past the end: stays there and keeps reporting
    EXPECT_EQ(reported[3], 12);
    // The value reads 12 only because the fixture's onChanged feeds each value back.
    EXPECT_EQ(fader->params().value, 12);
}

TEST_F(FaderFixture, KeysStepFromTheShownValueAndJumpToTheEnds) {
    // Starting off the grid: 3.04 is shown as 3.0.
    fader->setParams(params(3.04));
    EXPECT_EQ(fader->valueText(), QStringLiteral("3.0 дБ"));
    // Up adds one 0.1 step to the shown value and snaps, giving 3.1; Down then returns to 3.0.
    EXPECT_TRUE(key(*fader, Qt::Key_Up));
    EXPECT_NEAR(reported.back(), 3.1, 1e-12);
    EXPECT_TRUE(key(*fader, Qt::Key_Down, Qt::NoModifier, true));
    EXPECT_NEAR(reported.back(), 3.0, 1e-12);
    // Home goes to the minimum -12 and End to the maximum 12, and each press reports even when the
    // value does not change.
    EXPECT_TRUE(key(*fader, Qt::Key_Home));
    EXPECT_TRUE(key(*fader, Qt::Key_Home)); // already there: reported again
    EXPECT_TRUE(key(*fader, Qt::Key_End));
    EXPECT_TRUE(key(*fader, Qt::Key_Up, Qt::KeypadModifier)); // the keypad's arrows count
    EXPECT_EQ(std::vector<double>(reported.end() - 4, reported.end()),
              (std::vector<double>{-12, -12, 12, 12}));

    const size_t before = reported.size();
    // An arrow key with Control, Shift, Alt or Meta is not handled: key() returns false and
    // nothing is reported. Page Up is not handled either.
    for (auto mod : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier, Qt::MetaModifier})
        EXPECT_FALSE(key(*fader, Qt::Key_Up, mod));
    EXPECT_FALSE(key(*fader, Qt::Key_PageUp));
    EXPECT_EQ(reported.size(), before);
}

TEST_F(FaderFixture, LongPressAndSecondaryClickCallTheOwnersAction) {
    mouse(*fader, QEvent::MouseButtonPress, {14, 100}, Qt::RightButton, Qt::RightButton);
    mouse(*fader, QEvent::MouseButtonRelease, {14, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(longPresses, 1);

    press(100);
    // Advancing by exactly kLongPress fires the long press while the button is still down.
    time->advance(VerticalFader::kLongPress);
    EXPECT_EQ(longPresses, 2);
    move(60); // after a long press the pointer no longer moves the value
    release(60);
    // The one value is the one reported by the press at y 100; the move after the long press added
    // none.
    EXPECT_EQ(reported.size(), 1u);

    // A drag, or a press that wanders off sideways, is no long press.
    press(100);
    // A 10 px vertical move before the delay cancels the long press, even though the button is
    // then held for twice the delay.
    move(90);
    time->advance(2 * VerticalFader::kLongPress);
    release(90);
    press(100);
    // x 40 lies outside the 28 px wide fader, which also cancels it.
    move(100, 40);
    time->advance(2 * VerticalFader::kLongPress);
    release(100);
    EXPECT_EQ(longPresses, 2);
}

TEST_F(FaderFixture, AFaderNoTallerThanItsInsetsStillWorks) {
    // 30 px of height with 20 px insets leaves -10 px of track, handled as one pixel: y 20 is the
    // top (12) and y 21 the bottom (-12).
    fader->resize(28, 30);
    // insets must change before params() is called, since params() copies it.
    insets = QMarginsF(0, 20, 0, 20);
    fader->setParams(params(0));
    press(20);
    release(20);
    press(21);
    release(21);
    EXPECT_EQ(reported, (std::vector<double>{12, -12}));
}

TEST_F(FaderFixture, AccessibleNodeStepsByTheGrid) {
    // 11.96 is shown as 12.0. Increase cannot pass the maximum, so its description stays 12.0,
    // while decrease gives 11.9.
    fader->setParams(params(11.96));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(fader);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Gain · CH 1"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("12.0 дБ"));
    auto* actions = a->actionInterface();
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()),
              QStringLiteral("12.0 дБ"));
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::decreaseAction()),
              QStringLiteral("11.9 дБ"));
    // The accessibility action reports through onChanged, as a key press does.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_NEAR(reported.back(), 11.9, 1e-12);
}

TEST_F(FaderFixture, TheDrawingIsRedoneOnlyWhenWhatItShowsChanges) {
    // grab() paints the widget, so the layer count is up to date before it is read.
    fader->grab();
    const int painted = fader->layerPaintCount();
    auto p = fader->params();
    // Only the label changes here, and the test expects the cached layer to be reused without a
    // repaint.
    p.label = QStringLiteral("Gain · CH 2");
    fader->setParams(p);
    fader->grab();
    EXPECT_EQ(fader->layerPaintCount(), painted);
    // A new value changes what the layer shows, so exactly one more layer paint is expected.
    p.value = 1.5;
    fader->setParams(p);
    fader->grab();
    EXPECT_EQ(fader->layerPaintCount(), painted + 1);
}
