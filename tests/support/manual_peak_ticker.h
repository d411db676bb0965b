#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/controls/peak_clock.h"

namespace zelvo::testing {

// The manual clock under a peak clock: time moves by whole peak periods when
// the test says so, and the timers the peak clock starts are counted.
class ManualPeakTicker : public clock::ManualClock {
public:
    int starts = 0;

    clock::Timer periodic(clock::Duration period, std::function<void()> fn) override {
        ++starts;
        return ManualClock::periodic(period, std::move(fn));
    }
    // True while the peak clock's timer runs.
    bool running() const { return pendingTimers() > 0; }
    // Time moves on by `periods` periods: one timer event for each.
    void fire(int periods = 1) { advance(periods * kPeakClockPeriod); }
    void fireTimes(int events) { fire(events); }
};

// A peak clock on a manual clock, and the clock to drive it.
struct ManualPeakClock {
    std::unique_ptr<ManualPeakTicker> ticker = std::make_unique<ManualPeakTicker>();
    PeakClock clock{*ticker};
};

} // namespace zelvo::testing
