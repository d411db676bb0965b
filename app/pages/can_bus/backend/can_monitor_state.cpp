/*
 * Implements the CAN monitor's model. canVisibleFrames filters, searches and sorts a model's
 * frames, and CanMonitorState keeps that model current. Each change of the frame counter arms a
 * single refresh shot, which copies the store and samples byte activity and timing into new shared
 * records. Activation, foreground, pause and live decide whether live reading is allowed. File
 * import replaces the live list with a snapshot's frames, and _alive lets late file replies detect
 * that the state no longer exists.
 */
#include "app/pages/can_bus/backend/can_monitor_state.h"

#include "app/pages/can_bus/backend/can_snapshot.h"

#include <algorithm>
#include <cctype>

namespace zelvo {

namespace {

// Trims spaces and tabs, upper-cases the text and removes every "0X", so " 0x1a " becomes "1A".
// All-blank text gives an empty term, which matches every frame.
std::string searchTerm(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::string term = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    std::transform(term.begin(), term.end(), term.begin(), [](unsigned char c) { return std::toupper(c); });
    // Loops until no "0X" remains, because one erase can create a new one: "00XX" becomes "0X",
    // then "".
    for (size_t at; (at = term.find("0X")) != std::string::npos;)
        term.erase(at, 2);
    return term;
}

// True while any byte of any frame still has a positive activity level.
bool anyLevel(const CanActivityLevels& levels) {
    return std::any_of(levels.begin(), levels.end(), [](const auto& entry) {
        return std::any_of(entry.second.begin(), entry.second.end(), [](double l) { return l > 0; });
    });
}

} // namespace

std::vector<CanFrame> canVisibleFrames(const CanMonitorModel& m) {
    const std::string term = searchTerm(m.search);
    std::vector<CanFrame> shown;
    for (const CanFrame& f : *m.frames) {
        if (m.typeFilter && *m.typeFilter != f.type)
            continue;
        // While timing is shown, a frame with no timing entry, or one its entry rejects, is
        // hidden.
        if (m.timingShown()) {
            const auto it = m.timing->find(canFrameKey(f));
            if (it == m.timing->end() || !it->second.accepts(m.filter))
                continue;
        }
        // The term matches as a substring of the hex id or the hex data, or as the whole decimal
        // id only, so "291" finds id 291 but "29" does not find it by decimal.
        if (!term.empty() && canHexId(f).find(term) == std::string::npos &&
            canHexData(f).find(term) == std::string::npos && std::to_string(f.id) != term)
            continue;
        shown.push_back(f);
    }
    // The final key is id, then type index, so frames that tie on count or time still get a fixed
    // order.
    const auto tie = [](const CanFrame& a, const CanFrame& b) {
        return std::pair(a.id, static_cast<int>(a.type)) < std::pair(b.id, static_cast<int>(b.type));
    };
    // Sort 1 puts higher counts first and sort 2 newer times first; equal values fall back to the
    // id order, and sort 0 uses the id order alone.
    std::stable_sort(shown.begin(), shown.end(), [&](const CanFrame& a, const CanFrame& b) {
        if (m.sort == 1 && a.count != b.count)
            return a.count > b.count;
        if (m.sort == 2 && a.receivedAt != b.receivedAt)
            return a.receivedAt > b.receivedAt;
        return tie(a, b);
    });
    return shown;
}

CanMonitorState::CanMonitorState(Services services)
    : StateNotifier(CanMonitorModel{}), _s(std::move(services)), _started(_s.clock->now()) {
    // Fills frames, levels and timing from the store before any counter callback can arrive.
    resetLive();
    // A counter change arms a shot only when none is pending, so a burst of frames costs one read
    // per 100 ms.
    _subscription = _s.counter->listen([this](const CanModel&) {
        if (!_timer.active())
            scheduleUpdate();
    });
}

// File replies hold a weak pointer to _alive; once this object and its _alive are gone, those
// replies see the pointer expired and return.
CanMonitorState::~CanMonitorState() {
    *_alive = false;
}

int64_t CanMonitorState::now() const {
    // Microseconds since construction: the time base passed to activity and timing sampling.
    return std::chrono::duration_cast<std::chrono::microseconds>(_s.clock->now() - _started).count();
}

bool CanMonitorState::liveAllowed() const {
    const CanMonitorModel& m = state();
    // Live reading needs the page to be current, the application in the foreground, no pause and
    // no file loaded.
    return m.active && m.foreground && !m.paused && m.live();
}

void CanMonitorState::scheduleUpdate() {
    // At most one shot is pending at a time. The shot checks liveAllowed again, because the state
    // may change during the 100 ms.
    if (_timer.active() || !liveAllowed())
        return;
    _timer = _s.clock->singleShot(kRefreshDelay, [this] {
        if (liveAllowed())
            readLive();
    });
}

void CanMonitorState::readLive() {
    ++_reads;
    // Copies the store into a new shared list, so the model's previous list stays valid for any
    // view still holding it.
    auto frames = std::make_shared<const std::vector<CanFrame>>(_s.store->frames());
    auto levels = std::make_shared<const CanActivityLevels>(_activity.sample(*frames, now()));
    auto timing = std::make_shared<const CanTimingResults>(_tracker ? _tracker->sample(*frames, now())
                                                                    : CanTimingResults{});
    modify([&](CanMonitorModel& m) {
        m.frames = frames;
        m.levels = levels;
        m.timing = timing;
    });
    // Polling continues without new frames only while timing is on or some activity is above zero;
    // otherwise the next counter change starts it again.
    if (state().filter.enabled || anyLevel(*levels))
        scheduleUpdate();
}

void CanMonitorState::resetTiming(CanMonitorModel& m) {
    if (m.filter.enabled) {
        // A new tracker starts from the current filter, so earlier timing results are dropped;
        // with the filter off, the results are cleared.
        _tracker = std::make_unique<CanTimingTracker>(m.filter);
        m.timing = std::make_shared<const CanTimingResults>(_tracker->sample(*m.frames, now()));
    } else {
        _tracker.reset();
        m.timing = std::make_shared<const CanTimingResults>();
    }
}

void CanMonitorState::resetLive() {
    // Activity history is cleared before the fresh sample, so the levels start over.
    _activity.clear();
    modify([&](CanMonitorModel& m) {
        m.frames = std::make_shared<const std::vector<CanFrame>>(_s.store->frames());
        m.levels = std::make_shared<const CanActivityLevels>(_activity.sample(*m.frames, now()));
        resetTiming(m);
    });
}

void CanMonitorState::setActive(bool active) {
    const CanMonitorModel& m = state();
    // Reloads the store only on the change to active, and only if live reading would resume.
    if (active && !m.active && !m.paused && m.live())
        resetLive();
    modify([&](CanMonitorModel& next) { next.active = active; });
    // With timing on, reading resumes at once even when no new frame arrives; otherwise it waits
    // for the counter.
    if (active && state().filter.enabled)
        scheduleUpdate();
    if (!active)
        _timer.cancel();
    checkRequests();
}

void CanMonitorState::setForeground(bool foreground) {
    modify([&](CanMonitorModel& m) { m.foreground = foreground; });
    if (!foreground) {
        _timer.cancel();
        return;
    }
    // Returning to the foreground reloads the store and reads it at once, without waiting for a
    // new frame.
    if (state().active && !state().paused && state().live()) {
        resetLive();
        readLive();
    }
}

void CanMonitorState::checkRequests() {
    // A missing linkConnected callback counts as not connected.
    const bool connected = _s.linkConnected && _s.linkConnected();
    if (!connected || !state().active) {
        // Clearing the flag lets the next activation or reconnection send the requests again.
        _requested = false;
        return;
    }
    if (_requested)
        return;
    _requested = true;
    // After the screen has settled: still active and connected then.
    _requestTimer = _s.clock->singleShot(clock::Duration{0}, [this] {
        if (!state().active || !_s.linkConnected || !_s.linkConnected())
            return;
        _s.send("3 3");
        _s.send("3 6");
    });
}

void CanMonitorState::pause() {
    _timer.cancel();
    // pause toggles: a second call resumes, and resuming reloads the store and reads it at once.
    modify([](CanMonitorModel& m) { m.paused = !m.paused; });
    if (!state().paused) {
        resetLive();
        readLive();
    }
}

void CanMonitorState::live() {
    _timer.cancel();
    // Leaving the file view clears the file, the pause, the error and the selection, and reloads
    // the live store within one batch.
    batch([&] {
        modify([](CanMonitorModel& m) {
            m.file.reset();
            m.paused = false;
            m.error.reset();
            m.selected.reset();
        });
        resetLive();
    });
}

void CanMonitorState::setSearch(std::string text) {
    modify([&](CanMonitorModel& m) { m.search = std::move(text); });
}

void CanMonitorState::setTypeFilter(std::optional<CanIdType> type) {
    modify([&](CanMonitorModel& m) { m.typeFilter = type; });
}

void CanMonitorState::setSort(int sort) {
    // Out-of-range values are clamped; for example, 5 becomes 2, which sorts by time.
    modify([&](CanMonitorModel& m) { m.sort = std::clamp(sort, 0, 2); });
}

void CanMonitorState::select(const std::string& key) {
    modify([&](CanMonitorModel& m) { m.selected = key; });
}

void CanMonitorState::applyFilter(const CanTimingFilter& filter) {
    modify([&](CanMonitorModel& m) {
        m.filter = filter;
        resetTiming(m);
    });
    // Arms a refresh so that timing results keep updating even without new frames.
    scheduleUpdate();
}

void CanMonitorState::disableTiming() {
    modify([&](CanMonitorModel& m) {
        // No refresh is scheduled here: with the filter off, reading resumes only on new frames or
        // while activity is still fading.
        m.filter = m.filter.disabled();
        resetTiming(m);
    });
}

void CanMonitorState::restartTiming() {
    modify([&](CanMonitorModel& m) { resetTiming(m); });
    scheduleUpdate();
}

void CanMonitorState::exportVisible(std::function<void(size_t)> saved) {
    // A call made while a file operation is running is ignored.
    if (state().busy)
        return;
    const CanSnapshot snapshot(visible());
    modify([](CanMonitorModel& m) {
        m.busy = true;
        m.error.reset();
    });
    std::weak_ptr<bool> alive = _alive;
    const size_t count = snapshot.frames().size();
    // saved runs only after a save that was not cancelled; busy is cleared whatever the outcome.
    _s.files->exportFile(snapshot, [this, alive, count, saved](const CanExportOutcome& outcome) {
        if (alive.expired())
            return;
        if (outcome.saved && saved)
            saved(count);
        modify([&](CanMonitorModel& m) {
            if (outcome.error)
                m.error = "Не удалось экспортировать список: " + canFileErrorText(*outcome.error);
            m.busy = false;
        });
    });
}

void CanMonitorState::importFile() {
    if (state().busy)
        return;
    modify([](CanMonitorModel& m) {
        m.busy = true;
        m.error.reset();
    });
    std::weak_ptr<bool> alive = _alive;
    _s.files->importFile([this, alive](const CanImportOutcome& outcome) {
        if (alive.expired())
            return;
        // A loaded snapshot stops live reading: the pending shot, the activity history and the
        // tracker are dropped.
        if (outcome.snapshot) {
            _timer.cancel();
            _activity.clear();
            _tracker.reset();
        }
        modify([&](CanMonitorModel& m) {
            if (outcome.snapshot) {
                // The model switches to the file's frames with empty levels and timing, and any
                // selection is cleared. A cancelled import leaves the list as it was.
                auto file = std::make_shared<const CanSnapshot>(*outcome.snapshot);
                m.file = file;
                m.frames = std::make_shared<const std::vector<CanFrame>>(file->frames());
                m.levels = std::make_shared<const CanActivityLevels>();
                m.timing = std::make_shared<const CanTimingResults>();
                m.selected.reset();
            } else if (outcome.error) {
                m.error = "Не удалось импортировать список: " + canFileErrorText(*outcome.error);
            }
            m.busy = false;
        });
    });
}

} // namespace zelvo
