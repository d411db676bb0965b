#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/state_notifier.h"
#include "app/pages/can_bus/backend/can_files.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/pages/can_bus/backend/can_timing_filter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// What the monitor shows. Large parts are shared records, replaced whole.
struct CanMonitorModel {
    std::shared_ptr<const std::vector<CanFrame>> frames = std::make_shared<std::vector<CanFrame>>();
    std::shared_ptr<const CanActivityLevels> levels = std::make_shared<CanActivityLevels>();
    std::shared_ptr<const CanTimingResults> timing = std::make_shared<CanTimingResults>();
    std::shared_ptr<const CanSnapshot> file; // present: the file view
    CanTimingFilter filter;
    bool active = false;
    bool paused = false;
    bool busy = false;
    bool foreground = true;
    int sort = 0; // 0 by id, 1 by count, 2 by time
    std::string search;
    std::optional<CanIdType> typeFilter;
    std::optional<std::string> selected;
    std::optional<std::string> error;

    bool live() const { return !file; }
    bool timingShown() const { return filter.enabled && live(); }
};

// The filtered, searched and sorted list of a model.
std::vector<CanFrame> canVisibleFrames(const CanMonitorModel& model);

// The monitor's state and its live refresh: the store is never read per
// frame; a change of the frame counter arms one 100 ms shot, which copies the
// store and samples the byte activity and the timing filter, so the list is
// read at most ten times a second. Reading goes on without new frames only
// while the filter is on or some activity is still fading. UI thread only.
class CanMonitorState : public state::StateNotifier<CanMonitorModel> {
public:
    static constexpr std::chrono::milliseconds kRefreshDelay{100};

    struct Services {
        CanMessageMap* store;
        CanModelNotifier* counter;
        clock::UiClock* clock;
        CanFiles* files;
        std::function<void(const std::string&)> send;
        std::function<bool()> linkConnected;
    };
    explicit CanMonitorState(Services services);
    ~CanMonitorState() override;

    // The page became current or stopped being current.
    void setActive(bool active);
    // The application entered or left the foreground.
    void setForeground(bool foreground);
    // Asks the platform for its CAN state and vehicle once per activation
    // while connected; call when the activity or the link changes.
    void checkRequests();

    void pause();
    void live();
    void setSearch(std::string text);
    void setTypeFilter(std::optional<CanIdType> type);
    void setSort(int sort);
    void select(const std::string& key);
    void applyFilter(const CanTimingFilter& filter);
    void disableTiming();
    void restartTiming();
    // Exports the visible list; `saved` gets the number of frames written.
    void exportVisible(std::function<void(size_t)> saved);
    void importFile();

    std::vector<CanFrame> visible() const { return canVisibleFrames(state()); }
    bool refreshPending() const { return _timer.active(); }
    int64_t reads() const { return _reads; }

private:
    int64_t now() const;
    bool liveAllowed() const;
    void scheduleUpdate();
    void readLive();
    void resetLive();
    void resetTiming(CanMonitorModel& m);

    Services _s;
    clock::Duration _started;
    CanByteActivity _activity;
    std::unique_ptr<CanTimingTracker> _tracker;
    clock::Timer _timer;
    clock::Timer _requestTimer;
    state::Subscription _subscription;
    bool _requested = false;
    int64_t _reads = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace zelvo
