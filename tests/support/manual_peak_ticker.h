#pragma once

#include "app/components/controls/peak_clock.h"

namespace zelvo::test_support {

// A peak clock timer that fires only when the test says so.
class ManualPeakTicker : public PeakTicker {
public:
    int starts = 0;
    int stops = 0;
    bool running = false;
    int64_t tick = 0;

    void start(std::function<void(int64_t)> onTick) override {
        ++starts;
        running = true;
        tick = 0;
        _onTick = std::move(onTick);
    }
    void stop() override {
        ++stops;
        running = false;
        _onTick = nullptr;
    }
    // One timer event that comes `periods` periods after the last one.
    void fire(int periods = 1) {
        if (!running)
            return;
        tick += periods;
        auto onTick = _onTick;
        onTick(tick);
    }
    void fireTimes(int events) {
        for (int i = 0; i < events; ++i)
            fire();
    }

private:
    std::function<void(int64_t)> _onTick;
};

// A clock with a manual ticker, and the ticker to drive it.
struct ManualPeakClock {
    ManualPeakTicker* ticker = new ManualPeakTicker;
    PeakClock clock{std::unique_ptr<PeakTicker>(ticker)};
};

} // namespace zelvo::test_support
