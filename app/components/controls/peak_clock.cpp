#include "app/components/controls/peak_clock.h"

#include <algorithm>

namespace zelvo {

PeakClock::PeakClock(clock::UiClock& time) : _time(time) {}

PeakClock::~PeakClock() = default;

PeakClock& PeakClock::shared() {
    static PeakClock clock;
    return clock;
}

PeakClock::ListenerId PeakClock::addListener(std::function<void()> listener) {
    const ListenerId id = ++_nextId;
    _listeners.push_back({id, std::move(listener)});
    if (!_running) {
        _running = true;
        _startedAt = _time.now();
        _timer = _time.periodic(kPeakClockPeriod, [this] { onTick(); });
    }
    return id;
}

void PeakClock::removeListener(ListenerId id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _listeners.end())
        return;
    _listeners.erase(it);
    if (_listeners.empty() && _running) {
        _timer.cancel();
        _running = false;
        // The next timer counts from zero again; elapsed time goes on from here.
        _lastTick = 0;
    }
}

void PeakClock::onTick() {
    // At least one period per event; more when the event came late.
    const int64_t tick = std::max<int64_t>(_lastTick + 1, (_time.now() - _startedAt) / kPeakClockPeriod);
    _elapsed += kPeakClockPeriod * (tick - _lastTick);
    _lastTick = tick;
    // Listeners may come and go while they are told: tell those registered
    // now that are still registered when their turn comes.
    std::vector<ListenerId> ids;
    ids.reserve(_listeners.size());
    for (const auto& e : _listeners)
        ids.push_back(e.id);
    for (ListenerId id : ids) {
        auto it =
            std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
        if (it != _listeners.end()) {
            auto fn = it->fn;
            fn();
        }
    }
}

} // namespace zelvo
