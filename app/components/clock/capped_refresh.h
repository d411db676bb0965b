#pragma once

#include "app/components/clock/ui_clock.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace zelvo {

// Follows a stream of changes that may come a thousand times a second with
// at most one refresh per `interval`: the first change after a quiet spell is
// taken on the next turn of the event loop (so that a burst being added right
// now is taken whole), the ones after it wait for the interval to pass. The
// interval runs on `time`, which must outlive the refresh. UI thread only.
class CappedRefresh : public QObject {
    Q_OBJECT
public:
    CappedRefresh(clock::UiClock& time, clock::Duration interval, std::function<void()> refresh,
                  QObject* parent = nullptr);

    // Something changed: a refresh is due, now or once the interval passed.
    void changed();
    // The owner refreshed by itself: a due refresh is dropped and the
    // interval counts from now.
    void refreshed();
    // Drops a due refresh.
    void cancel();
    bool due() const { return _due; }

private:
    void fire(uint64_t generation);

    clock::UiClock& _time;
    clock::Duration _interval;
    std::function<void()> _refresh;
    // A due call of another generation than `_generation` is stale.
    bool _due = false;
    uint64_t _generation = 0;
    clock::Timer _timer;
    std::optional<clock::Duration> _last;
};

} // namespace zelvo
