#include "app/pages/top_bar/console/backend/console_feed.h"

#include <algorithm>

namespace zelvo {

ConsoleFeed::ConsoleFeed(DataConsole& console, QObject* parent) : QObject(parent), _console(console) {
    _refreshTimer.setSingleShot(true);
    connect(&_refreshTimer, &QTimer::timeout, this, [this] {
        if (_changePending && _pageActive && !_paused)
            refreshFromBuffer();
    });
    _subscription = _console.console().stream().listen([this](const int&) { bufferChanged(); });
    refreshFromBuffer();
}

void ConsoleFeed::bufferChanged() {
    if (!_pageActive || _paused)
        return;
    _changePending = true;
    if (_refreshTimer.isActive())
        return;
    const auto since = std::chrono::milliseconds(_sinceRefresh.isValid() ? _sinceRefresh.elapsed()
                                                                         : kRefreshInterval.count());
    _refreshTimer.start(std::max(std::chrono::milliseconds(0), kRefreshInterval - since));
}

void ConsoleFeed::refreshFromBuffer() {
    _changePending = false;
    _refreshTimer.stop();
    _sinceRefresh.start();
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
