#pragma once

#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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

// The platform's level frames come a thousand a second, and the tool only
// samples them (a publication every 33 ms): a level frame may wait this long
// for the UI thread's next visit instead of waking it by itself. Any other
// report wakes the UI thread at once, and takes the frames waiting before it
// along, in their order.
inline constexpr std::chrono::milliseconds kHidReportHoldTime{10};
// Level frames that wait at most, however young: the UI thread is woken
// when one more would wait.
inline constexpr size_t kHidHeldReportLimit = 32;

// Whether a received message may wait for the UI thread's next visit: a
// frame of the level stream.
bool mayWaitForTheUi(const CommandMsg& message);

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

    // The time the waits of level frames are measured on.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // No clock: the steady clock.
    explicit HidReportQueue(Wake wake, size_t limit = kHidReportQueueLimit, Clock clock = {});

    // Worker side. A message-less report like the last one waiting folds into
    // it. False, and nothing added, once the queue is closed.
    bool add(HidWorkerReport report);
    // Worker side: how much longer the level frames waiting may wait for the
    // UI thread; none when none waits unasked for. The reader reads no longer
    // than that, then calls `wakeIfDue`, so that the last frames of a stream
    // that stops arrive too.
    std::optional<std::chrono::microseconds> heldFor();
    // Worker side: wakes the UI thread for the frames waiting once their
    // time has come.
    void wakeIfDue();
    // UI side: everything waiting, oldest first, in place of what `batch` held.
    void takeAll(std::vector<HidWorkerReport>& batch);
    // From now on reports are dropped and no worker waits for room: the UI
    // thread is about to join the workers and will take nothing more.
    void close();

private:
    std::chrono::steady_clock::time_point now() const;

    Wake _wake;
    size_t _limit;
    Clock _clock;
    std::mutex _mutex;
    std::condition_variable _room;
    std::vector<HidWorkerReport> _waiting;
    bool _wakeAsked = false;
    // Since when the oldest report waits with no wake asked for.
    std::optional<std::chrono::steady_clock::time_point> _heldSince;
    bool _closed = false;
};

} // namespace zelvo
