#pragma once

#include "app/components/clock/capped_refresh.h"
#include "app/components/clock/ui_clock.h"
#include "app/components/state/subscription.h"
#include "app/driver/data_console.h"
#include "app/pages/top_bar/console/backend/console_message_model.h"

#include <QObject>

#include <chrono>
#include <optional>

namespace zelvo {

// What one console screen shows of the console buffer: its own copy of the
// buffer (the shown list), the pause, the page's activity, the direction
// filter and the search, and the rows that pass them.
//
// The buffer may change a thousand times a second. The screen takes a new copy
// at most once per `kRefreshInterval`: the first change after a quiet spell is
// taken on the next turn of the event loop, the ones after it wait for the
// interval to pass. A hidden or paused screen takes none at all. The interval
// runs on `time`, which must outlive the feed. UI thread only.
class ConsoleFeed : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{50};

    ConsoleFeed(DataConsole& console, clock::UiClock& time, QObject* parent = nullptr);

    // Whether the screen's page is the current one. Becoming active, when not
    // paused, takes a fresh copy of the buffer.
    void setPageActive(bool active);
    bool pageActive() const { return _pageActive; }

    // Pausing freezes the shown list; resuming takes a fresh copy.
    void setPaused(bool paused);
    bool paused() const { return _paused; }

    void setDirection(std::optional<ExchangeDirection> direction);
    void setSearch(const QString& search);
    const ConsoleFilter& filter() const { return _filter; }

    // Empties the buffer for every screen and this screen's shown list at once.
    void clear();

    const std::vector<ConsoleEntry>& shown() const { return _shown; }
    const ConsoleCounts& counts() const { return _counts; }
    ConsoleMessageModel& model() { return _model; }

signals:
    // The rows were rebuilt: a new copy of the buffer, a new filter or search.
    void rebuilt();

private:
    void bufferChanged();
    void refreshFromBuffer();
    void rebuild();

    DataConsole& _console;
    state::Subscription _subscription;
    ConsoleMessageModel _model;
    std::vector<ConsoleEntry> _shown;
    ConsoleFilter _filter;
    ConsoleCounts _counts;
    bool _pageActive = false;
    bool _paused = false;
    CappedRefresh _refresh;
};

} // namespace zelvo
