/*
 * Connects the console buffer to the console screen's rows. A listener on the buffer's stream
 * tells the capped refresh that the buffer changed. When the refresh fires, the buffer is copied
 * into the shown list and rebuild filters that list into the model and emits rebuilt. Changing the
 * filter or the search rebuilds only from the list already copied.
 */
#include "app/pages/top_bar/console/backend/console_feed.h"

#include <algorithm>

namespace zelvo {

ConsoleFeed::ConsoleFeed(DataConsole& console, clock::UiClock& time, QObject* parent)
    : QObject(parent), _console(console), _refresh(time, kRefreshInterval, [this] {
          // Activity and the pause are checked again when the refresh fires, because either may
          // have changed since the refresh was requested.
          if (_pageActive && !_paused)
              refreshFromBuffer();
      }) {
    // The stream's int payload is not used; any event counts as a change.
    _subscription = _console.console().stream().listen([this](const int&) { bufferChanged(); });
    // The constructor takes a copy even though the page starts inactive.
    refreshFromBuffer();
}

void ConsoleFeed::bufferChanged() {
    if (_pageActive && !_paused)
        _refresh.changed();
}

void ConsoleFeed::refreshFromBuffer() {
    _refresh.refreshed();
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
    // Only a change from inactive to active takes a copy, so calling this again with true does
    // nothing new.
    const bool becameActive = active && !_pageActive;
    _pageActive = active;
    // Hiding the page drops any pending refresh, so a hidden screen never copies the buffer.
    if (!active)
        _refresh.cancel();
    if (becameActive && !_paused)
        refreshFromBuffer();
}

void ConsoleFeed::setPaused(bool paused) {
    // Setting the same value returns early, so resuming twice does not take a second copy.
    if (paused == _paused)
        return;
    _paused = paused;
    if (paused)
        _refresh.cancel();
    else
        refreshFromBuffer();
}

void ConsoleFeed::setDirection(std::optional<ExchangeDirection> direction) {
    // Setting the same direction again does not rebuild.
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
    // The shared buffer is emptied first, then this screen's list. The rebuild then leaves the
    // model with no rows and all counts at 0.
    _console.clearAll();
    _shown.clear();
    rebuild();
}

} // namespace zelvo
