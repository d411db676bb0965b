#include "app/driver/hid_report_queue.h"

#include <utility>

namespace zelvo {

HidReportQueue::HidReportQueue(Wake wake, size_t limit) : _wake(std::move(wake)), _limit(limit) {
    _waiting.reserve(_limit);
}

bool HidReportQueue::add(HidWorkerReport report) {
    bool wake = false;
    {
        std::unique_lock lock(_mutex);
        if (_closed)
            return false;
        if (!report.message && !_waiting.empty()) {
            HidWorkerReport& last = _waiting.back();
            if (!last.message && last.kind == report.kind && last.state == report.state &&
                last.reason == report.reason) {
                last.count += report.count;
                return true;
            }
        }
        _room.wait(lock, [this] { return _closed || _waiting.size() < _limit; });
        if (_closed)
            return false;
        _waiting.push_back(std::move(report));
        wake = !std::exchange(_wakeAsked, true);
    }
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
        // The buffer handed in becomes the next one to fill; it keeps its
        // room once it has had it.
        if (_waiting.capacity() < _limit)
            _waiting.reserve(_limit);
    }
    _room.notify_all();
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
