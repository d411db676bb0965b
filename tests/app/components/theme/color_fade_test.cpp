/*
 * Tests ColorFade on a manual clock. The first target is taken at once, and each later, different
 * target fades linearly from the shown colour to the target over the fade time, calling the owner
 * back at every step. When the fade ends its timer stops, so nothing more is scheduled or told.
 * jumpTo and a repeated target start no fade.
 */
#include "app/components/theme/color_fade.h"

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFade{200};

class ColorFadeTest : public ::testing::Test {
protected:
    clock::ManualClock time;
    int told = 0;
    // The callback count stands in for the owner's repaints.
    ColorFade fade{time, kFade, [this] { ++told; }};
};

TEST_F(ColorFadeTest, FirstColourIsTakenAtOnceThenChangesFadeOverTheirTime) {
    fade.setTarget(QColor(0, 0, 0));
    EXPECT_EQ(fade.current(), QColor(0, 0, 0));
    EXPECT_FALSE(fade.fading());
    EXPECT_EQ(time.pendingTimers(), 0);

    fade.setTarget(QColor(200, 100, 0));
    EXPECT_TRUE(fade.fading());
    EXPECT_EQ(fade.current(), QColor(0, 0, 0));
    time.advance(milliseconds(100));
    // Halfway through 200 ms, each channel is half of its target.
    EXPECT_EQ(fade.current().toRgb(), QColor(100, 50, 0));
    const int halfway = told;
    EXPECT_GE(halfway, 100 / ColorFade::kStep.count()); // the owner repaints at every step
    time.advance(milliseconds(100));
    EXPECT_EQ(fade.current().toRgb(), QColor(200, 100, 0));
    EXPECT_GT(told, halfway);

    // Done: the clock is left alone and the owner is told no more.
    time.advance(milliseconds(ColorFade::kStep));
    EXPECT_FALSE(fade.fading());
    EXPECT_EQ(time.pendingTimers(), 0);
    const int settled = told;
    time.advance(milliseconds(500));
    EXPECT_EQ(told, settled);
    EXPECT_EQ(fade.current(), QColor(200, 100, 0));
}

TEST_F(ColorFadeTest, ANewTargetMidwayStartsFromTheShownColourAndTakesTheFullTime) {
    fade.setTarget(QColor(0, 0, 0));
    fade.setTarget(QColor(200, 200, 200));
    time.advance(milliseconds(50)); // shows 50, 50, 50
    // The new target starts from the shown 50 and takes the full 200 ms, so 100 ms later the
    // colour is 25.
    fade.setTarget(QColor(0, 0, 0));
    EXPECT_EQ(fade.current().toRgb(), QColor(50, 50, 50));
    time.advance(milliseconds(100));
    EXPECT_EQ(fade.current().toRgb(), QColor(25, 25, 25));
    time.advance(milliseconds(100));
    EXPECT_EQ(fade.current().toRgb(), QColor(0, 0, 0));
    time.advance(ColorFade::kStep);
    EXPECT_EQ(time.nextDue(), std::nullopt);
}

TEST_F(ColorFadeTest, TheSameTargetOrAJumpStartsNoFade) {
    fade.setTarget(QColor(10, 20, 30));
    fade.setTarget(QColor(10, 20, 30));
    EXPECT_FALSE(fade.fading());
    fade.setTarget(QColor(90, 90, 90));
    time.advance(milliseconds(20));
    // Cancels the running fade and clears its timer.
    fade.jumpTo(QColor(40, 40, 40));
    EXPECT_FALSE(fade.fading());
    EXPECT_EQ(fade.current(), QColor(40, 40, 40));
    EXPECT_EQ(time.pendingTimers(), 0);
}

} // namespace
} // namespace zelvo::testing
