#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelvo {

inline constexpr std::chrono::milliseconds kPeakClockPeriod{33};

// The periodic timer under the peak clock. It reports its tick count: the
// number of whole periods since it started, so a late event reports every
// period that passed. Tests drive a manual one.
class PeakTicker {
public:
    virtual ~PeakTicker() = default;
    virtual void start(std::function<void(int64_t tick)> onTick) = 0;
    virtual void stop() = 0;
};

// The ticker on a Qt timer of the UI thread, counted against a monotonic clock.
class QtPeakTicker : public PeakTicker {
public:
    QtPeakTicker();
    void start(std::function<void(int64_t tick)> onTick) override;
    void stop() override;

private:
    QTimer _timer;
    QElapsedTimer _since;
    int64_t _tick = 0;
    std::function<void(int64_t)> _onTick;
};

// The one clock behind every falling peak marker: it runs a single timer, and
// only while somebody listens. Its elapsed time only grows; while it is idle it
// stands still, so listeners that come back carry on without a jump. UI thread
// only.
class PeakClock {
public:
    using ListenerId = uint64_t;

    explicit PeakClock(std::unique_ptr<PeakTicker> ticker = std::make_unique<QtPeakTicker>());
    ~PeakClock();
    PeakClock(const PeakClock&) = delete;
    PeakClock& operator=(const PeakClock&) = delete;

    // The instance every meter uses unless told otherwise; made on first use.
    static PeakClock& shared();

    std::chrono::milliseconds elapsed() const { return _elapsed; }
    // A listener may remove itself, or others, while it is told.
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    bool isRunning() const { return _running; }

private:
    void onTick(int64_t tick);

    struct Entry {
        ListenerId id;
        std::function<void()> fn;
    };
    std::unique_ptr<PeakTicker> _ticker;
    std::vector<Entry> _listeners;
    ListenerId _nextId = 0;
    std::chrono::milliseconds _elapsed{0};
    int64_t _lastTick = 0;
    bool _running = false;
};

} // namespace zelvo
