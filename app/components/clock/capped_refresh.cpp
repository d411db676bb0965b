/*
 * Merges change notifications into at most one refresh per interval. A generation counter marks
 * each scheduled call, and refreshed and cancel both raise it, so a queued or timed call from an
 * earlier generation does nothing.
 */
#include "app/components/clock/capped_refresh.h"

#include <utility>

namespace zelvo {

CappedRefresh::CappedRefresh(clock::UiClock& time, clock::Duration interval, std::function<void()> refresh,
                             QObject* parent)
    : QObject(parent), _time(time), _interval(interval), _refresh(std::move(refresh)) {}

void CappedRefresh::changed() {
    if (_due)
        return;
    _due = true;
    const uint64_t generation = ++_generation;
    // With no earlier refresh the interval counts as already passed. Example: with an interval of
    // 100 ms and the last refresh 30 ms ago, the timer is set for 70 ms.
    const clock::Duration since = _last ? _time.now() - *_last : _interval;
    if (since >= _interval) {
        QMetaObject::invokeMethod(
            this, [this, generation] { fire(generation); }, Qt::QueuedConnection);
        return;
    }
    _timer = _time.singleShot(_interval - since, [this, generation] { fire(generation); });
}

void CappedRefresh::refreshed() {
    cancel();
    _last = _time.now();
}

void CappedRefresh::cancel() {
    _due = false;
    ++_generation;
    _timer.cancel();
}

void CappedRefresh::fire(uint64_t generation) {
    if (!_due || generation != _generation)
        return;
    refreshed();
    _refresh();
}

} // namespace zelvo
