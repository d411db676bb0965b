#pragma once

#include "app/components/clock/ui_clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelvo {

inline constexpr std::chrono::milliseconds kPeakClockPeriod{33};

// The one clock behind every falling peak marker: it runs a single timer, and
// only while somebody listens. Its elapsed time only grows, by whole periods:
// a late timer event counts every period that passed. While it is idle it
// stands still, so listeners that come back carry on without a jump. UI thread
// only.
class PeakClock {
public:
    using ListenerId = uint64_t;

    // Runs its timer on `time`, which must outlive it.
    explicit PeakClock(clock::UiClock& time = clock::UiClock::system());
    ~PeakClock();
    PeakClock(const PeakClock&) = delete;
    PeakClock& operator=(const PeakClock&) = delete;

    // The instance every meter uses unless told otherwise, on the program's
    // clock; made on first use.
    static PeakClock& shared();

    std::chrono::milliseconds elapsed() const { return _elapsed; }
    // A listener may remove itself, or others, while it is told.
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    bool isRunning() const { return _running; }

private:
    void onTick();

    struct Entry {
        ListenerId id;
        std::function<void()> fn;
    };
    clock::UiClock& _time;
    clock::Timer _timer;
    clock::Duration _startedAt{0};
    std::vector<Entry> _listeners;
    ListenerId _nextId = 0;
    std::chrono::milliseconds _elapsed{0};
    int64_t _lastTick = 0;
    bool _running = false;
};

} // namespace zelvo
