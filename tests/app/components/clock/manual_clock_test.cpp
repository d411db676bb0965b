/*
 * Tests ManualClock, whose time moves only through advance. Due timers fire in deadline order with
 * nowMs set to each one's deadline, cancelled or dropped handles never fire, callbacks may cancel
 * or start timers, and a handle may outlive its clock.
 */
#include "app/components/clock/ui_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelvo::clock;
using namespace std::chrono_literals;

TEST(ManualClock, FiresDueTimersInDeadlineOrderAtTheirOwnTime) {
    ManualClock clock;
    std::vector<std::string> fired;
    auto a = clock.singleShot(250ms, [&] { fired.push_back("a@" + std::to_string(clock.nowMs().count())); });
    auto b = clock.periodic(100ms, [&] { fired.push_back("b@" + std::to_string(clock.nowMs().count())); });
    auto c = clock.singleShot(100ms, [&] { fired.push_back("c@" + std::to_string(clock.nowMs().count())); });

    // Nothing is due before 100 ms. The next advance reaches 300: b and c are both due at 100 and
    // b, made earlier, fires first; b fires again at 200 and 300, a at 250.
    clock.advance(99ms);
    EXPECT_TRUE(fired.empty());
    clock.advance(201ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"b@100", "c@100", "b@200", "a@250", "b@300"}));
    EXPECT_EQ(clock.nowMs(), 300ms);
    // A single shot ends once it has fired; the periodic timer stays active.
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.active());
}

TEST(ManualClock, CancelledOrDroppedTimersNeverFireAndACallbackMayCancelItself) {
    ManualClock clock;
    int ticks = 0;
    Timer self;
    self = clock.periodic(10ms, [&] {
        if (++ticks == 3)
            self.cancel();
    });
    {
        // The handle dies at the end of this block, which cancels its timer.
        auto dropped = clock.singleShot(5ms, [&] { ticks += 100; });
    }
    auto cancelled = clock.singleShot(5ms, [&] { ticks += 1000; });
    cancelled.cancel();
    clock.advance(1s);
    // The periodic callback cancelled itself on its third run, at 30 ms.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ManualClock, ATimerStartedByACallbackCountsFromThatMoment) {
    ManualClock clock;
    std::vector<int64_t> at;
    Timer second;
    auto first = clock.singleShot(40ms, [&] {
        at.push_back(clock.nowMs().count());
        second = clock.singleShot(12ms, [&] { at.push_back(clock.nowMs().count()); });
    });
    // The second timer, started at 40 ms, is due at 52 and still fires within this advance.
    clock.advance(100ms);
    EXPECT_EQ(at, (std::vector<int64_t>{40, 52}));
}

TEST(ManualClock, AHandleMayOutliveItsClock) {
    Timer handle;
    {
        ManualClock clock;
        handle = clock.singleShot(1s, [] {});
    }
    handle.cancel();
    EXPECT_FALSE(handle.active());
}
