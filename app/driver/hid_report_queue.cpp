/*
 * Carries worker reports to the UI thread under one mutex. add folds or appends a report, blocking
 * while full, and decides whether to ask for a wake. takeAll swaps everything out and frees room.
 * heldFor and wakeIfDue release held level frames on time. _wakeAsked and _heldSince tell whether
 * the UI was asked to come, or since when frames wait unasked.
 */
#include "app/driver/hid_report_queue.h"

#include "app/driver/distributor.h"

#include <algorithm>
#include <utility>

namespace zelvo {

bool mayWaitForTheUi(const CommandMsg& message) {
    return message.section == Distributor::soundSection && message.command == 0;
}

HidReportQueue::HidReportQueue(Wake wake, size_t limit, Clock clock)
    : _wake(std::move(wake)), _limit(limit), _clock(std::move(clock)) {
    _waiting.reserve(_limit);
}

std::chrono::steady_clock::time_point HidReportQueue::now() const {
    return _clock ? _clock() : std::chrono::steady_clock::now();
}

bool HidReportQueue::add(HidWorkerReport report) {
    bool wake = false;
    {
        std::unique_lock lock(_mutex);
        if (_closed)
            return false;
        const bool mayWait = report.message && mayWaitForTheUi(*report.message);
        HidWorkerReport* last = _waiting.empty() ? nullptr : &_waiting.back();
        // Folding takes no room, so a run of message-less reports never blocks even on a full
        // queue.
        if (!report.message && last && !last->message && last->kind == report.kind &&
            last->state == report.state && last->reason == report.reason) {
            last->count += report.count;
        } else {
            _room.wait(lock, [this] { return _closed || _waiting.size() < _limit; });
            if (_closed)
                return false;
            _waiting.push_back(std::move(report));
        }
        if (!_wakeAsked) {
            // Example with the defaults: level frames are held while fewer than 32 wait and the
            // first is under 10 ms old; the 32nd frame, an older hold, or any other report asks
            // for the wake.
            if (mayWait && _waiting.size() < std::min(kHidHeldReportLimit, _limit)) {
                const auto at = now();
                if (!_heldSince)
                    _heldSince = at;
                if (at - *_heldSince < kHidReportHoldTime)
                    return true;
            }
            wake = _wakeAsked = true;
            _heldSince.reset();
        }
    }
    // The wake is called after the lock is released, so the UI side may lock the mutex in answer
    // to it.
    if (wake && _wake)
        _wake();
    return true;
}

void HidReportQueue::takeAll(std::vector<HidWorkerReport>& batch) {
    batch.clear();
    {
        std::lock_guard lock(_mutex);
        std::swap(batch, _waiting);
        _wakeAsked = false;
        _heldSince.reset();
        // The buffer handed in becomes the next one to fill; it keeps its
        // room once it has had it.
        if (_waiting.capacity() < _limit)
            _waiting.reserve(_limit);
    }
    _room.notify_all();
}

std::optional<std::chrono::microseconds> HidReportQueue::heldFor() {
    std::lock_guard lock(_mutex);
    if (_wakeAsked || !_heldSince)
        return std::nullopt;
    // Clamped at zero, so frames already overdue give no wait rather than a negative one.
    return std::max(std::chrono::microseconds(0),
                    std::chrono::ceil<std::chrono::microseconds>(*_heldSince + kHidReportHoldTime - now()));
}

void HidReportQueue::wakeIfDue() {
    {
        std::lock_guard lock(_mutex);
        if (_wakeAsked || !_heldSince || now() - *_heldSince < kHidReportHoldTime)
            return;
        _wakeAsked = true;
        _heldSince.reset();
    }
    if (_wake)
        _wake();
}

void HidReportQueue::close() {
    {
        std::lock_guard lock(_mutex);
        _closed = true;
        _waiting.clear();
    }
    _room.notify_all();
}

} // namespace zelvo
