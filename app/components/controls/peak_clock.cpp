#include "app/components/controls/peak_clock.h"

#include <algorithm>

namespace zelvo {

QtPeakTicker::QtPeakTicker() {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(kPeakClockPeriod);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        // At least one period per event; more when the event came late.
        _tick = std::max(_tick + 1, static_cast<int64_t>(_since.elapsed() / kPeakClockPeriod.count()));
        if (_onTick)
            _onTick(_tick);
    });
}

void QtPeakTicker::start(std::function<void(int64_t)> onTick) {
    _onTick = std::move(onTick);
    _tick = 0;
    _since.start();
    _timer.start();
}

void QtPeakTicker::stop() {
    _timer.stop();
    _onTick = nullptr;
}

PeakClock::PeakClock(std::unique_ptr<PeakTicker> ticker) : _ticker(std::move(ticker)) {}

PeakClock::~PeakClock() {
    if (_running)
        _ticker->stop();
}

PeakClock& PeakClock::shared() {
    static PeakClock clock;
    return clock;
}

PeakClock::ListenerId PeakClock::addListener(std::function<void()> listener) {
    const ListenerId id = ++_nextId;
    _listeners.push_back({id, std::move(listener)});
    if (!_running) {
        _running = true;
        _ticker->start([this](int64_t tick) { onTick(tick); });
    }
    return id;
}

void PeakClock::removeListener(ListenerId id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _listeners.end())
        return;
    _listeners.erase(it);
    if (_listeners.empty() && _running) {
        _ticker->stop();
        _running = false;
        // The next timer counts from zero again; elapsed time goes on from here.
        _lastTick = 0;
    }
}

void PeakClock::onTick(int64_t tick) {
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
