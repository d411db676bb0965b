#pragma once

#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zelvo {

enum class HidWorkerKind { reader, writer };

// Why a worker stopped.
enum class HidStopReason {
    requested,     // the UI asked it to stop
    openFailed,    // the platform could not be opened and claimed
    deviceLost,    // the platform went away, reads kept failing, or the worker failed
    writeFailures, // kHidWriteFailureLimit writes in a row failed
};

// One report of a worker to the UI thread.
struct HidWorkerReport {
    HidWorkerKind kind = HidWorkerKind::reader;
    // `connected`, `disconnected` (the worker has ended), `ok` (writer: reports
    // written; reader: `message` delivered) or `error` (a failed write; a
    // failed read other than a time-out; an input report too long to take).
    WorkState state = WorkState::ok;
    HidStopReason reason = HidStopReason::requested; // with `disconnected`
    // Reports alike and without a message that came in a row, folded into one.
    int64_t count = 1;
    CommandMsgRef message;
};

// Reports the queue holds before a worker that adds one more waits for the
// UI thread to take them.
inline constexpr size_t kHidReportQueueLimit = 256;

// The road of the workers' reports to the UI thread. Workers add reports in
// the order they happen; the UI thread takes all that are waiting at once.
// The UI thread is woken once per burst: the first report after a take asks
// for a wake-up, the rest ride along with it. A full queue holds the worker
// that adds to it until the UI thread has taken its turn, so nothing is
// dropped and nothing grows without bound. Both sides reuse their buffers, so
// a report costs no allocation.
class HidReportQueue {
public:
    // Called on a worker's thread when the UI thread should come and take.
    using Wake = std::function<void()>;

    explicit HidReportQueue(Wake wake, size_t limit = kHidReportQueueLimit);

    // Worker side. A message-less report like the last one waiting folds into
    // it. False, and nothing added, once the queue is closed.
    bool add(HidWorkerReport report);
    // UI side: everything waiting, oldest first, in place of what `batch` held.
    void takeAll(std::vector<HidWorkerReport>& batch);
    // From now on reports are dropped and no worker waits for room: the UI
    // thread is about to join the workers and will take nothing more.
    void close();

private:
    Wake _wake;
    size_t _limit;
    std::mutex _mutex;
    std::condition_variable _room;
    std::vector<HidWorkerReport> _waiting;
    bool _wakeAsked = false;
    bool _closed = false;
};

} // namespace zelvo
