#include "app/components/controls/level_peak.h"
#include "tests/support/manual_peak_ticker.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// Peak value after t seconds of a drop from `from`, by the hold-and-fall rule.
double expectedPeak(double from, double level, double seconds) {
    return std::max(level,
                    from - LevelPeak::kFallPerSecond * std::max(0.0, seconds - LevelPeak::kHoldSeconds));
}

class LevelPeakTest : public ::testing::Test {
protected:
    ManualPeakClock manual;
    ManualPeakTicker& ticker = *manual.ticker;
    PeakClock& clock = manual.clock;
};

} // namespace

TEST_F(LevelPeakTest, PeakHoldsThenFallsToTheLevelAndStops) {
    LevelPeak meter(clock, 0.9, 0, true, true);
    EXPECT_FALSE(meter.isFalling()); // at the level: nothing to do
    EXPECT_FALSE(ticker.running());

    meter.setInput(0.2, 0);
    EXPECT_TRUE(meter.isFalling());
    EXPECT_TRUE(ticker.running());
    ticker.fireTimes(10); // 330 ms
    EXPECT_EQ(meter.peak(), 0.9);
    ticker.fire(); // 363 ms
    EXPECT_LT(meter.peak(), 0.9);
    ticker.fireTimes(30); // 1353 ms: about a second of falling
    EXPECT_NEAR(meter.peak(), 0.3, 0.01);
    EXPECT_NEAR(meter.peak(), expectedPeak(0.9, 0.2, 41 * 0.033), 1e-9);
    ticker.fireTimes(5); // 1518 ms: down at the level
    EXPECT_EQ(meter.peak(), 0.2);
    EXPECT_FALSE(meter.isFalling());
    EXPECT_FALSE(ticker.running());
    EXPECT_EQ(clock.listenerCount(), 0);
}

TEST_F(LevelPeakTest, ARiseDuringTheHoldStartsTheHoldAgain) {
    LevelPeak meter(clock, 0.9, 0, true, true);
    meter.setInput(0.2, 0);
    ticker.fireTimes(5);
    meter.setInput(0.2, 0.95); // a peak the owner measured
    EXPECT_EQ(meter.peak(), 0.95);
    EXPECT_NEAR(meter.holdLeft(), LevelPeak::kHoldSeconds, 1e-12);
    ticker.fireTimes(10);
    EXPECT_EQ(meter.peak(), 0.95);
    ticker.fire();
    EXPECT_LT(meter.peak(), 0.95);

    // Reaching the shown peak again counts as a rise too.
    const double shown = meter.peak();
    meter.setInput(0.2, shown);
    EXPECT_NEAR(meter.holdLeft(), LevelPeak::kHoldSeconds, 1e-12);
}

TEST_F(LevelPeakTest, PausedPeakKeepsItsPlaceAndHoldAndGoesOnWithoutAJump) {
    using Pause = void (LevelPeak::*)(bool);
    for (Pause pause : {&LevelPeak::setAppResumed, &LevelPeak::setAnimationAllowed}) {
        LevelPeak meter(clock, 0.9, 0, true, true);
        LevelPeak other(clock, 0.2, 1.0, true, true); // keeps the clock running
        meter.setInput(0.2, 0);
        ticker.fireTimes(5); // 165 ms of hold used
        (meter.*pause)(false);
        EXPECT_FALSE(meter.isFalling());
        ticker.fireTimes(100); // time away
        EXPECT_EQ(meter.peak(), 0.9);
        (meter.*pause)(true);
        EXPECT_TRUE(meter.isFalling());
        ticker.fireTimes(5); // 330 ms of hold in all
        EXPECT_EQ(meter.peak(), 0.9);
        ticker.fire();
        EXPECT_NEAR(meter.peak(), 0.9 - LevelPeak::kFallPerSecond * (0.198 - (0.35 - 0.165)), 1e-9);
    }
}

TEST_F(LevelPeakTest, MetersShareOneTimerThatStopsWithTheLastFall) {
    {
        LevelPeak a(clock, 0.5, 0, true, true);
        LevelPeak b(clock, 0.9, 0, true, true);
        a.setInput(0.4, 0); // falls 0.1: done 0.517 s after the drop
        b.setInput(0.0, 0); // falls 0.9: done after 1.85 s
        EXPECT_EQ(ticker.starts, 1);
        EXPECT_EQ(clock.listenerCount(), 2);
        ticker.fireTimes(16);
        EXPECT_FALSE(a.isFalling());
        EXPECT_TRUE(b.isFalling());
        EXPECT_TRUE(ticker.running());
        ticker.fireTimes(50);
        EXPECT_FALSE(b.isFalling());
        EXPECT_FALSE(ticker.running());
        EXPECT_EQ(ticker.starts, 1);
    }
    const auto before = clock.elapsed();
    {
        // Two meters that reach their level on the same tick leave during one notification.
        LevelPeak a(clock, 0.3, 0, true, true);
        LevelPeak b(clock, 0.3, 0, true, true);
        a.setInput(0.2, 0);
        b.setInput(0.2, 0);
        EXPECT_EQ(ticker.starts, 2);
        ticker.fire(); // the new timer counts from its own first period
        EXPECT_EQ(clock.elapsed(), before + kPeakClockPeriod);
        ticker.fire(20);
        // Both are down after 0.517 s, on the 16th tick; the clock stops there.
        EXPECT_EQ(clock.elapsed(), before + 16 * kPeakClockPeriod);
        EXPECT_FALSE(a.isFalling());
        EXPECT_FALSE(b.isFalling());
        EXPECT_FALSE(ticker.running());
    }
}

TEST_F(LevelPeakTest, InputsAreFractionsOfFullScale) {
    LevelPeak meter(clock, 0.2, 0.7, true, true); // starts with the owner's peak shown
    EXPECT_EQ(meter.peak(), 0.7);
    EXPECT_TRUE(meter.isFalling());
    meter.setInput(1.5, -1);
    EXPECT_EQ(meter.level(), 1.0);
    EXPECT_EQ(meter.peak(), 1.0);
    EXPECT_FALSE(meter.isFalling());
    meter.setInput(-0.5, 0);
    EXPECT_EQ(meter.level(), 0.0);

    // Removing a falling meter stops its listening.
    {
        LevelPeak gone(clock, 0.0, 0.5, true, true);
        EXPECT_EQ(clock.listenerCount(), 2);
    }
    EXPECT_EQ(clock.listenerCount(), 1);
}

TEST(PeakClock, ALateTimerEventCountsEveryPeriodThatPassed) {
    // A clock whose timers fire only every fifth period, as a busy event loop
    // would deliver them.
    class LateClock : public clock::ManualClock {
    public:
        clock::Timer periodic(clock::Duration period, std::function<void()> fn) override {
            return ManualClock::periodic(5 * period, std::move(fn));
        }
    } time;
    PeakClock clock(time);
    int told = 0;
    const auto id = clock.addListener([&] { ++told; });
    EXPECT_TRUE(clock.isRunning());
    time.advance(kPeakClockPeriod * 12);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(clock.elapsed(), 10 * kPeakClockPeriod);
    clock.removeListener(id);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(time.pendingTimers(), 0);
    time.advance(kPeakClockPeriod * 10);
    EXPECT_EQ(clock.elapsed(), 10 * kPeakClockPeriod) << "an idle clock stands still";
}
