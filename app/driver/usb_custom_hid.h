#pragma once

#include "app/brimlet/usb_backend.h"
#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/driver/device_filter.h"
#include "app/driver/hid_message_receiver.h"
#include "app/driver/hid_report_queue.h"
#include "app/driver/hid_worker.h"
#include "app/driver/hid_writer_port.h"
#include "app/driver/interface_connection.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

namespace zelvo {

// The auto-connect poll's period; its first tick comes one period after the start.
inline constexpr std::chrono::milliseconds kAutoConnectPeriod{3000};
// `disconnectUsb` stops the workers this long after the disconnect notice.
inline constexpr std::chrono::milliseconds kStopDelay{1000};
// Tells the platform that the tool is going away.
inline constexpr const char* kDisconnectNotice = "0 17 0";

struct UsbLinkOptions {
    // Empty: the process's backend (real devices, or the simulated platform).
    std::shared_ptr<UsbBackend> backend;
    // The UI thread's clock for the poll and the delayed stop; empty: the
    // one of `uiClockProvider`.
    std::shared_ptr<clock::UiClock> clock;
    // The reader's reassembly clock; empty: a stopwatch.
    HidMessageReceiver::Clock receiverClock;
};

// The USB HID link to the platform, on the UI thread. It starts the reader
// "HidRx" and the writer "HidTx" (each on its own thread), turns their reports
// into the USB HID interface's figures (`usbHidConnectionInfo`), hands
// received messages to the dispatcher, and runs the auto-connect poll. While
// the writer runs it is the writer port of the command sender.
//
// The workers' reports come in batches, one turn of the event loop for all
// that arrived meanwhile, in the order they happened. The packet counters
// move once per batch (and before any change of state inside it), so a
// listener sees every message of a batch dispatched when they move.
//
// USB HID `status` becomes `connected` when both workers are; `disconnected`
// when either stops; `notFound` when a connect finds no platform; `error`
// when a connect cannot reach the platform: USB cannot be used, or the
// platform is there but cannot be opened and claimed.
class UsbCustomHid : public QObject {
public:
    explicit UsbCustomHid(UsbLinkOptions options = {});
    // Stops and joins the workers.
    ~UsbCustomHid() override;

    // Starts the reader, then the writer, each unless it runs or is starting.
    // While both are there, or one is on its way out, the connection is kept
    // as asked for: should they end without a stop asked for, both start anew
    // once the old ones have ended, when a platform is attached.
    virtual void init();
    // The user's connect: starts the link when a platform is attached, else
    // sets `notFound` (or `error` when USB cannot be used). A stop still
    // pending from `disconnectUsb` is called off, as it is by the poll.
    virtual void connectUsb();
    // The user's disconnect: the notice "0 17 0" to the writer at once (not
    // recorded in the console; written after the commands already queued,
    // however many), the stop requests a second later.
    virtual void disconnectUsb();
    // Asks the reader, then the writer, to stop.
    virtual void stopUsb();
    virtual void startAutoConnect();
    virtual void stopAutoConenct();
    virtual bool autoConnectRunning() const { return _autoConnectRunning; }
    // The application quits: stops the poll, asks both workers to stop and
    // joins them. The commands still queued for the writer are dropped; the
    // notices among them (the disconnect notice) are still written, for at
    // most kHidQuitFlushTime, up to the first write that fails, while the
    // reader takes (and drops) what the platform sends. From then on the link
    // does nothing.
    virtual void shutdown();

    // Posts to the writer; false (dropped) when no writer runs or its queue
    // has no room for the message's kind.
    bool sendCommandOutIsolyatePort(const HidOutgoing& message, HidWriteKind kind = HidWriteKind::command);
    // The stop request to the writer, ahead of what is queued for it; nothing
    // when none runs.
    void sendCommandOutIsolyatePort(WorkState state);
    // Posts the stop request to the reader; nothing when none runs.
    void sendCommandInIsolyatePort();

private:
    std::shared_ptr<UsbBackend> backend();
    clock::UiClock& uiClock();
    PlatformAvailability availability();
    // Starts one worker unless it runs or is starting; false when it could
    // not be spawned.
    bool start(HidWorkerKind kind);
    // A worker is stopping, or has ended with its last report not yet taken.
    bool windingDown() const;
    std::unique_ptr<HidWorker> spawn(HidWorkerKind kind);
    // Takes the reports waiting in the queue and handles them in order.
    void takeReports();
    void handle(HidWorkerReport& report);
    // Hands the counts gathered so far to the figures.
    void flushCounts();
    void workerConnected(HidWorkerKind kind);
    void workerEnded(HidWorkerKind kind, HidStopReason reason);
    void pollTick();
    // The writer port of the command sender, and the road of the link's own
    // notices: a message longer than one report, or one the writer has no
    // room for, is refused and counted as a failed write.
    bool writeFromSender(const HidOutgoing& message, HidWriteKind kind = HidWriteKind::command);
    void attachWriterPort();
    void detachWriterPort();

    UsbLinkOptions _options;
    std::shared_ptr<HidReportQueue> _reports;
    // The batch being handled; kept so that its room is reused.
    std::vector<HidWorkerReport> _batch;
    InterfaceConnectionModel _counts;
    std::unique_ptr<HidWorker> _rxPort;
    std::unique_ptr<HidWorker> _txPort;
    clock::Timer _autoConnectTimer;
    clock::Timer _stopTimer;
    bool _autoConnectRunning = false;
    bool _rxStarting = false;
    bool _txStarting = false;
    // A stop request has been posted to the worker and it has not ended yet.
    bool _rxStopping = false;
    bool _txStopping = false;
    // A connection was asked for that the workers there may not serve: both
    // start anew as soon as they have ended, however they end (their reports
    // of being connected may come from before the platform left). A stop
    // asked for later calls it off.
    bool _restartWanted = false;
    // A worker of the current attempt could not open the platform.
    bool _attemptFailed = false;
    bool _writerPortAttached = false;
    bool _shutDown = false;
};

// The one link of the application, made on first use.
extern const state::Provider<UsbCustomHid> usbCustomHidProvider;
UsbCustomHid& usbHid();

} // namespace zelvo
