#include "app/pages/top_bar/console/backend/console_feed.h"

#include <algorithm>

namespace zelvo {

ConsoleFeed::ConsoleFeed(DataConsole& console, clock::UiClock& time, QObject* parent)
    : QObject(parent), _console(console), _time(time) {
    _subscription = _console.console().stream().listen([this](const int&) { bufferChanged(); });
    refreshFromBuffer();
}

void ConsoleFeed::bufferChanged() {
    if (!_pageActive || _paused)
        return;
    _changePending = true;
    if (_refreshDue)
        return;
    _refreshDue = true;
    const uint64_t generation = ++_refreshGeneration;
    const clock::Duration since = _lastRefresh ? _time.now() - *_lastRefresh : kRefreshInterval;
    if (since >= kRefreshInterval) {
        // After a quiet spell: on the next turn of the event loop, so a burst
        // that is being added right now is taken whole.
        QMetaObject::invokeMethod(
            this, [this, generation] { refreshDue(generation); }, Qt::QueuedConnection);
        return;
    }
    _refreshTimer =
        _time.singleShot(kRefreshInterval - since, [this, generation] { refreshDue(generation); });
}

void ConsoleFeed::refreshDue(uint64_t generation) {
    if (!_refreshDue || generation != _refreshGeneration)
        return;
    _refreshDue = false;
    if (_changePending && _pageActive && !_paused)
        refreshFromBuffer();
}

void ConsoleFeed::refreshFromBuffer() {
    _changePending = false;
    _refreshDue = false;
    _refreshTimer.cancel();
    _lastRefresh = _time.now();
    const auto& data = _console.exchangeData();
    _shown.clear();
    _shown.reserve(data.size());
    for (const CommandMsgRef& message : data)
        _shown.push_back(ConsoleEntry{message, _console.isNotSent(*message)});
    rebuild();
}

void ConsoleFeed::rebuild() {
    ConsoleFilterResult result = filterConsole(_shown, _filter);
    _counts = result.counts;
    _model.setRows(result.rows);
    emit rebuilt();
}

void ConsoleFeed::setPageActive(bool active) {
    const bool becameActive = active && !_pageActive;
    _pageActive = active;
    if (becameActive && !_paused)
        refreshFromBuffer();
}

void ConsoleFeed::setPaused(bool paused) {
    if (paused == _paused)
        return;
    _paused = paused;
    if (!paused)
        refreshFromBuffer();
}

void ConsoleFeed::setDirection(std::optional<ExchangeDirection> direction) {
    if (direction == _filter.direction)
        return;
    _filter.direction = direction;
    rebuild();
}

void ConsoleFeed::setSearch(const QString& search) {
    if (search == _filter.search)
        return;
    _filter.search = search;
    rebuild();
}

void ConsoleFeed::clear() {
    _console.clearAll();
    _shown.clear();
    rebuild();
}

} // namespace zelvo
