#pragma once

#include "app/brimlet/usb_backend.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"
#include "app/driver/hid_message_receiver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace zelvo {

// The two workers of the USB HID link. Each runs on its own thread, opens the
// platform for itself through the USB access layer, and talks to the UI
// thread only through value messages: the UI posts to the worker's mailbox,
// the worker posts reports through the UI port it was given.

enum class HidWorkerKind { reader, writer };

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

// Why a worker stopped.
enum class HidStopReason {
    requested,     // the UI asked it to stop
    openFailed,    // the platform could not be opened and claimed
    deviceLost,    // a read failed (the platform was unplugged), or the worker failed
    writeFailures, // kHidWriteFailureLimit writes in a row failed
};

// One report of a worker to the UI thread.
struct HidWorkerReport {
    // `connected`, `disconnected` (the worker has ended), `ok` (writer: one
    // report written; reader: `message` delivered) or `error` (a failed write;
    // a read failure other than a time-out).
    WorkState state = WorkState::ok;
    std::optional<CommandMsg> message;
    HidStopReason reason = HidStopReason::requested; // with `disconnected`
};

// Posts one report to the UI thread; called on the worker's thread.
using HidUiPort = std::function<void(HidWorkerReport report)>;

// What the UI posts to a worker: bytes to write (writer), or a state, of
// which only `disconnected`, the stop request, means anything.
using HidWorkerMessage = std::variant<std::vector<uint8_t>, WorkState>;

// A worker's mailbox: the one thing the UI thread and the worker both touch.
class HidWorkerMailbox {
public:
    void post(HidWorkerMessage message);
    // The next message, waiting at most `wait` (zero: not at all).
    std::optional<HidWorkerMessage> take(std::chrono::milliseconds wait);
    // Waits without limit.
    HidWorkerMessage take();

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<HidWorkerMessage> _messages;
};

struct HidWorkerSetup {
    HidWorkerKind kind = HidWorkerKind::reader;
    std::shared_ptr<UsbBackend> backend;
    HidUiPort uiPort;
    // The reassembly's clock (reader); empty: a stopwatch started with it.
    HidMessageReceiver::Clock receiverClock;
};

// The UI thread's handle on one running worker: its port. Destroying it asks
// the worker to stop and joins the thread.
class HidWorker {
public:
    // Spawns the worker; throws std::system_error when no thread can be made.
    explicit HidWorker(HidWorkerSetup setup);
    ~HidWorker();
    HidWorker(const HidWorker&) = delete;
    HidWorker& operator=(const HidWorker&) = delete;

    HidWorkerKind kind() const { return _kind; }
    void post(HidWorkerMessage message) { _mailbox->post(std::move(message)); }

private:
    HidWorkerKind _kind;
    std::shared_ptr<HidWorkerMailbox> _mailbox;
    std::thread _thread;
};

} // namespace zelvo
