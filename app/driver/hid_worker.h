#pragma once

#include "app/brimlet/usb_backend.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"
#include "app/driver/hid_message_receiver.h"
#include "app/driver/hid_report.h"
#include "app/driver/hid_report_queue.h"
#include "app/driver/hid_writer_port.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zelvo {

// The two workers of the USB HID link. Each runs on its own thread, opens the
// platform for itself through the USB access layer, and talks to the UI
// thread only through value messages: the UI posts to the worker's mailbox,
// the worker adds its reports to the link's report queue.

inline constexpr const char* kHidReaderName = "HidRx";
inline constexpr const char* kHidWriterName = "HidTx";

// The reader waits at most this long for one input report, so that a stop
// request is seen within a slice. A long silence costs nothing: the 2 s gap
// rule of the reassembly drops a message left unfinished by it.
inline constexpr std::chrono::milliseconds kHidReadSlice{200};
inline constexpr int kHidReadLength = 65;
inline constexpr std::chrono::milliseconds kHidWriteTimeout{500};
// Failed writes in a row after which the writer gives the device up.
inline constexpr int kHidWriteFailureLimit = 3;
// Failed reads in a row (other than time-outs and the device going away)
// after which the reader gives the device up.
inline constexpr int kHidReadFailureLimit = 3;
// Commands waiting for the writer; one more is refused, so a slow platform
// cannot make a fast sender's backlog, and the quit behind it, grow.
inline constexpr size_t kHidWriterQueueLimit = 64;
// Room the writer's queue keeps beyond that limit for the link's own notices,
// so that a backlog of commands never refuses the disconnect notice.
inline constexpr size_t kHidWriterNoticePlaces = 1;
// On quit the writer writes the notices still queued at most this long; a
// failed write ends it sooner.
inline constexpr std::chrono::milliseconds kHidQuitFlushTime{300};
// Meanwhile the reader takes the platform's reports, and drops them, in
// slices this short, so that it sees the end of the flush at once.
inline constexpr std::chrono::milliseconds kHidQuitReadSlice{5};
// The shortest read: a time-out of none would wait for ever.
inline constexpr std::chrono::milliseconds kHidShortestReadSlice{1};

// What the writer is given: a command of the tool, or a notice of the link
// itself to the platform ("0 17 0", the tool leaves). A notice has room kept
// for it, and at quit it is written while the commands queued are dropped.
enum class HidWriteKind { command, notice };

// A worker's mailbox: the one thing the UI thread and the worker both touch.
// It holds the messages to write, in order (at most kHidWriterQueueLimit
// commands, and notices in the room kept for them), and the stop request
// apart from them, so that a stop never waits behind queued writes.
class HidWorkerMailbox {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    // One message to write: its output report, ready to go, and what a log of
    // the exchange shows in its place when it carries a secret.
    struct Write {
        HidReport report{};
        bool masked = false;
        std::string loggedAs;
        HidWriteKind kind = HidWriteKind::command;
    };

    // False, and nothing queued, when the queue has no room for the message's
    // kind, a stop was asked for, or the message does not fit one report.
    bool post(const HidOutgoing& message, HidWriteKind kind = HidWriteKind::command);
    // Stops the worker before anything still queued. With `flushUntil` (the
    // application quits; on the first stop request only), the commands
    // queued are moot and dropped, and the notices among them are still
    // taken, until that moment.
    void stop(std::optional<Deadline> flushUntil = std::nullopt);
    // Ends a flush under way now rather than at its deadline.
    void endFlush();
    bool stopRequested() const;
    // A stop was asked for and no flush holds it off any more.
    bool stopDue() const;
    // While a flush runs: its end.
    std::optional<Deadline> flushDeadline() const;
    // Set by the worker once it has released the device, just before it
    // posts its last report: the UI may not have taken that report yet.
    void markEnded() { _ended = true; }
    bool ended() const { return _ended; }
    // The next message into `next`, or false: the order to stop. Waits
    // without limit.
    bool take(Write& next);

private:
    mutable std::mutex _mutex;
    std::condition_variable _arrived;
    // Keeps the notices queued, in their order, and drops the rest.
    void dropCommands();

    // A ring, so that queueing a message allocates nothing.
    std::array<Write, kHidWriterQueueLimit + kHidWriterNoticePlaces> _writes;
    size_t _first = 0;
    size_t _count = 0;
    bool _stop = false;
    std::optional<Deadline> _flushUntil;
    std::atomic<bool> _ended = false;
};

struct HidWorkerSetup {
    HidWorkerKind kind = HidWorkerKind::reader;
    std::shared_ptr<UsbBackend> backend;
    // Where the worker's reports go; none: they are dropped.
    std::shared_ptr<HidReportQueue> reports;
    // The reassembly's clock (reader); empty: a stopwatch started with it.
    HidMessageReceiver::Clock receiverClock;
};

// The UI thread's handle on one running worker: its port. Destroying it asks
// the worker to stop, unless that was asked already, and joins the thread.
class HidWorker {
public:
    // Spawns the worker; throws std::system_error when no thread can be made.
    explicit HidWorker(HidWorkerSetup setup);
    ~HidWorker();
    HidWorker(const HidWorker&) = delete;
    HidWorker& operator=(const HidWorker&) = delete;

    HidWorkerKind kind() const { return _kind; }
    // A message for the writer; false when its queue has no room for it or
    // it is stopping.
    bool post(const HidOutgoing& message, HidWriteKind kind = HidWriteKind::command) {
        return _mailbox->post(message, kind);
    }
    void stop() { _mailbox->stop(); }
    // The worker has ended, though its last report may still wait for the UI.
    bool ended() const { return _mailbox->ended(); }
    // The application quits: the writer drops the commands queued, writes
    // the notices among them until `flushUntil`, then stops. The reader
    // takes the platform's reports meanwhile and drops them, until
    // `flushUntil` or `endFlush`: a platform whose reports nobody reads may
    // hold the writes off, and the notices with them.
    void quit(HidWorkerMailbox::Deadline flushUntil) { _mailbox->stop(flushUntil); }
    // The writer is done: a reader still taking reports for it stops now.
    void endFlush() { _mailbox->endFlush(); }

private:
    HidWorkerKind _kind;
    std::shared_ptr<HidWorkerMailbox> _mailbox;
    std::thread _thread;
};

} // namespace zelvo
