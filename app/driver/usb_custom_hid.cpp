#include "app/driver/usb_custom_hid.h"

#include "app/brimlet/brimlet.h"
#include "app/brimlet/usb_backend_factory.h"
#include "app/components/state/app_ref.h"
#include "app/driver/connection_state.h"
#include "app/driver/device_filter.h"
#include "app/driver/distributor.h"
#include "app/driver/hid_report.h"
#include "app/driver/hid_writer_port.h"
#include "app/driver/interface_connection.h"

#include <QMetaObject>

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

namespace zelvo {

namespace {

InterfaceState sideOf(HidWorkerKind kind) {
    return kind == HidWorkerKind::reader ? InterfaceState::statusIn : InterfaceState::statusOut;
}

} // namespace

UsbCustomHid::UsbCustomHid(UsbLinkOptions options)
    : _options(std::move(options)),
      // Workers are joined before this object goes, so the pointer stays good
      // for every wake-up.
      _reports(std::make_shared<HidReportQueue>([this] {
          QMetaObject::invokeMethod(
              this, [this] { takeReports(); }, Qt::QueuedConnection);
      })) {}

UsbCustomHid::~UsbCustomHid() {
    // The workers post to this object: they end before it does.
    UsbCustomHid::shutdown();
}

std::shared_ptr<UsbBackend> UsbCustomHid::backend() {
    if (!_options.backend)
        _options.backend = usbBackend();
    return _options.backend;
}

clock::UiClock& UsbCustomHid::uiClock() {
    if (!_options.clock)
        _options.clock = appRef->readShared(clock::uiClockProvider);
    return *_options.clock;
}

PlatformAvailability UsbCustomHid::availability() {
    Brimlet brimlet(backend());
    return platformAvailability(brimlet);
}

std::unique_ptr<HidWorker> UsbCustomHid::spawn(HidWorkerKind kind) {
    HidWorkerSetup setup;
    setup.kind = kind;
    setup.backend = backend();
    setup.receiverClock = _options.receiverClock;
    setup.reports = _reports;
    return std::make_unique<HidWorker>(std::move(setup));
}

void UsbCustomHid::init() {
    if (_shutDown)
        return;
    // Whoever starts the link wants it up: a stop still pending would take
    // it down again a moment later.
    _stopTimer.cancel();
    // A worker on its way out cannot serve the new connection, and a new one
    // opened meanwhile would share its handle of the device, stale once the
    // platform has left the bus: both start anew once the old ones are gone.
    // Two workers still there serve it, unless they end without a stop asked
    // for: a reader may have seen the platform go and not yet told the UI.
    if (windingDown() || (_rxPort && _txPort)) {
        _restartWanted = true;
        return;
    }
    // The reader first; the writer only once the reader is under way.
    if (start(HidWorkerKind::reader))
        start(HidWorkerKind::writer);
}

bool UsbCustomHid::windingDown() const {
    const auto leaving = [](const std::unique_ptr<HidWorker>& port, bool stopping) {
        return port && (stopping || port->ended());
    };
    return leaving(_rxPort, _rxStopping) || leaving(_txPort, _txStopping);
}

bool UsbCustomHid::start(HidWorkerKind kind) {
    const bool reader = kind == HidWorkerKind::reader;
    std::unique_ptr<HidWorker>& port = reader ? _rxPort : _txPort;
    // It runs, or is starting.
    if (port)
        return true;
    try {
        port = spawn(kind);
    } catch (const std::system_error&) {
        // No port is left behind, so the next attempt tries again.
        return false;
    }
    (reader ? _rxStarting : _txStarting) = true;
    return true;
}

void UsbCustomHid::connectUsb() {
    if (_shutDown)
        return;
    _stopTimer.cancel();
    switch (availability()) {
    case PlatformAvailability::attached:
        init();
        break;
    case PlatformAvailability::absent:
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::status, WorkState::notFound);
        break;
    case PlatformAvailability::usbUnusable:
        // Shown to the user, who asked for a connection, rather than dropped.
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::status, WorkState::error);
        break;
    }
}

void UsbCustomHid::disconnectUsb() {
    if (_shutDown)
        return;
    _restartWanted = false;
    // Not through the command sender: the notice has room of its own in the
    // writer's queue, and a quit drops the commands queued but not it.
    if (_writerPortAttached) {
        const std::string_view notice(kDisconnectNotice);
        const HidOutgoing message{{reinterpret_cast<const uint8_t*>(notice.data()), notice.size()}, nullptr};
        writeFromSender(message, HidWriteKind::notice);
    }
    _stopTimer = uiClock().singleShot(kStopDelay, [this] { stopUsb(); });
}

void UsbCustomHid::stopUsb() {
    // A connection asked for before this stop is called off with the rest.
    _restartWanted = false;
    sendCommandInIsolyatePort();
    sendCommandOutIsolyatePort(WorkState::disconnected);
}

void UsbCustomHid::startAutoConnect() {
    if (_shutDown || _autoConnectRunning)
        return;
    _autoConnectRunning = true;
    _autoConnectTimer = uiClock().periodic(kAutoConnectPeriod, [this] { pollTick(); });
}

void UsbCustomHid::stopAutoConenct() {
    _autoConnectTimer.cancel();
    _autoConnectRunning = false;
}

void UsbCustomHid::shutdown() {
    if (_shutDown)
        return;
    _shutDown = true;
    stopAutoConenct();
    _stopTimer.cancel();
    detachWriterPort();
    // Nobody takes reports from now on: a worker must not wait for room.
    _reports->close();
    // Both are asked before either is joined, so that they stop side by side;
    // the reader goes on taking the platform's reports until the writer is
    // done, since a platform may hold writes off while its reports wait.
    const auto flushUntil = std::chrono::steady_clock::now() + kHidQuitFlushTime;
    if (_rxPort)
        _rxPort->quit(flushUntil);
    if (_txPort)
        _txPort->quit(flushUntil);
    _txPort.reset();
    if (_rxPort)
        _rxPort->endFlush();
    _rxPort.reset();
    _rxStarting = _txStarting = false;
}

bool UsbCustomHid::sendCommandOutIsolyatePort(const HidOutgoing& message, HidWriteKind kind) {
    return _txPort && _txPort->post(message, kind);
}

void UsbCustomHid::sendCommandOutIsolyatePort(WorkState state) {
    // Any other state means nothing to the writer.
    if (!_txPort || state != WorkState::disconnected)
        return;
    _txStopping = true;
    _txPort->stop();
}

void UsbCustomHid::sendCommandInIsolyatePort() {
    if (!_rxPort)
        return;
    _rxStopping = true;
    _rxPort->stop();
}

void UsbCustomHid::pollTick() {
    if (appRef.read(usbHidProvider).state().status == WorkState::connected) {
        stopAutoConenct();
        return;
    }
    // A backend that cannot be used is tried again on the next tick.
    if (availability() == PlatformAvailability::attached)
        init();
}

void UsbCustomHid::takeReports() {
    // A receiver may run a nested event loop that takes the next batch
    // meanwhile: that one gets buffers of its own.
    std::vector<HidWorkerReport> batch;
    batch.swap(_batch);
    _reports->takeAll(batch);
    for (HidWorkerReport& report : batch) {
        if (_shutDown)
            break;
        handle(report);
    }
    flushCounts();
    batch.clear();
    if (_batch.capacity() < batch.capacity())
        _batch.swap(batch);
}

void UsbCustomHid::flushCounts() {
    const InterfaceConnectionModel counts = std::exchange(_counts, {});
    if (_shutDown)
        return;
    try {
        appRef.read(usbHidProvider).addCounts(counts);
    } catch (...) {
    }
}

void UsbCustomHid::handle(HidWorkerReport& report) {
    const bool reader = report.kind == HidWorkerKind::reader;
    // Nothing that goes wrong here, in a receiver included, may stop the link.
    try {
        switch (report.state) {
        case WorkState::ok:
            if (report.message) {
                try {
                    distributor().receiver(std::move(report.message));
                } catch (...) {
                    // The receiver loses the rest of its own handling only.
                }
            }
            (reader ? _counts.succesIn : _counts.succesOut) += report.count;
            break;
        case WorkState::error:
            (reader ? _counts.errorIn : _counts.errorOut) += report.count;
            break;
        case WorkState::connected:
            flushCounts();
            workerConnected(report.kind);
            break;
        case WorkState::disconnected:
            flushCounts();
            workerEnded(report.kind, report.reason);
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void UsbCustomHid::workerConnected(HidWorkerKind kind) {
    if (kind == HidWorkerKind::reader) {
        _rxStarting = false;
    } else {
        _txStarting = false;
        attachWriterPort();
    }
    usbHidConnectionInfo.setConnectionInfo(sideOf(kind), WorkState::connected);
    const InterfaceConnectionModel& hid = appRef.read(usbHidProvider).state();
    if (hid.statusIn == WorkState::connected && hid.statusOut == WorkState::connected) {
        _attemptFailed = false;
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::status, WorkState::connected);
    }
}

void UsbCustomHid::workerEnded(HidWorkerKind kind, HidStopReason reason) {
    // The worker has released the device and posted its last report: joining
    // it waits only for its thread to return.
    if (kind == HidWorkerKind::reader) {
        _rxPort.reset();
        _rxStarting = _rxStopping = false;
    } else {
        detachWriterPort();
        _txPort.reset();
        _txStarting = _txStopping = false;
    }
    if (reason == HidStopReason::openFailed)
        _attemptFailed = true;
    usbHidConnectionInfo.setConnectionInfo(sideOf(kind), WorkState::disconnected);
    usbHidConnectionInfo.setConnectionInfo(InterfaceState::status,
                                           _attemptFailed ? WorkState::error : WorkState::disconnected);
    if (appRef.read(connectionState).state().autoConnectionHid)
        startAutoConnect();
    // A reader that goes, whatever the reason, takes the writer with it: a
    // writer alone serves no connection, and it may hold a handle of a device
    // that has left the bus, which nothing it does would show. So does a
    // writer that gave the device up after repeated failures. A writer
    // stopped on request, or that could not open the platform, leaves the
    // reader running.
    if (kind == HidWorkerKind::reader)
        sendCommandOutIsolyatePort(WorkState::disconnected);
    else if (reason == HidStopReason::writeFailures)
        sendCommandInIsolyatePort();
    if (_rxPort || _txPort)
        return;
    // The next attempt starts with a clean slate; one asked for while these
    // workers wound down starts now, if there is a platform to connect to.
    _attemptFailed = false;
    if (std::exchange(_restartWanted, false) && availability() == PlatformAvailability::attached)
        init();
}

bool UsbCustomHid::writeFromSender(const HidOutgoing& message, HidWriteKind kind) {
    // Too long for one report, or more than the writer's queue holds: not
    // sent, and counted as a failed write.
    if (message.bytes.size() > kHidMaxOutputMessage || !sendCommandOutIsolyatePort(message, kind)) {
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::errorOut);
        return false;
    }
    return true;
}

void UsbCustomHid::attachWriterPort() {
    attachHidWriterPort([this](const HidOutgoing& message) { return writeFromSender(message); });
    _writerPortAttached = true;
}

void UsbCustomHid::detachWriterPort() {
    if (!_writerPortAttached)
        return;
    detachHidWriterPort();
    _writerPortAttached = false;
}

const state::Provider<UsbCustomHid> usbCustomHidProvider("usbCustomHidProvider",
                                                         [](state::ProviderContainer& container) {
                                                             UsbLinkOptions options;
                                                             options.clock =
                                                                 container.readShared(clock::uiClockProvider);
                                                             return std::make_shared<UsbCustomHid>(options);
                                                         });

UsbCustomHid& usbHid() {
    return appRef.read(usbCustomHidProvider);
}

} // namespace zelvo
