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
#include "app/driver/transmitter.h"

#include <QMetaObject>

#include <exception>
#include <system_error>
#include <utility>

namespace zelvo {

namespace {

InterfaceState sideOf(HidWorkerKind kind) {
    return kind == HidWorkerKind::reader ? InterfaceState::statusIn : InterfaceState::statusOut;
}

} // namespace

UsbCustomHid::UsbCustomHid(UsbLinkOptions options) : _options(std::move(options)) {
    _autoConnectTimer.setInterval(static_cast<int>(_options.autoConnectPeriod.count()));
    connect(&_autoConnectTimer, &QTimer::timeout, this, [this] { pollTick(); });
    _stopTimer.setSingleShot(true);
    _stopTimer.setInterval(static_cast<int>(_options.stopDelay.count()));
    connect(&_stopTimer, &QTimer::timeout, this, [this] { stopUsb(); });
}

UsbCustomHid::~UsbCustomHid() {
    // The workers post to this object: they end before it does.
    UsbCustomHid::shutdown();
}

std::shared_ptr<UsbBackend> UsbCustomHid::backend() {
    if (!_options.backend)
        _options.backend = usbBackend();
    return _options.backend;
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
    // Reports travel as queued calls to this object on the UI thread; the
    // workers are joined before this object goes, so the pointer stays good.
    setup.uiPort = [this, kind](HidWorkerReport report) {
        QMetaObject::invokeMethod(
            this, [this, kind, report = std::move(report)]() mutable { handle(kind, std::move(report)); },
            Qt::QueuedConnection);
    };
    return std::make_unique<HidWorker>(std::move(setup));
}

void UsbCustomHid::init() {
    if (_shutDown)
        return;
    // The reader first; the writer only once the reader is under way.
    if (start(HidWorkerKind::reader))
        start(HidWorkerKind::writer);
}

bool UsbCustomHid::start(HidWorkerKind kind) {
    const bool reader = kind == HidWorkerKind::reader;
    bool& starting = reader ? _rxStarting : _txStarting;
    std::unique_ptr<HidWorker>& port = reader ? _rxPort : _txPort;
    if (starting)
        return true;
    starting = true;
    if (port)
        return true;
    try {
        port = spawn(kind);
    } catch (const std::system_error&) {
        // No starting flag is left behind, so the next attempt tries again.
        starting = false;
        return false;
    }
    return true;
}

void UsbCustomHid::connectUsb() {
    if (_shutDown)
        return;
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
    sendData(kDisconnectNotice);
    _stopTimer.start();
}

void UsbCustomHid::stopUsb() {
    sendCommandInIsolyatePort();
    sendCommandOutIsolyatePort(WorkState::disconnected);
}

void UsbCustomHid::startAutoConnect() {
    if (_shutDown || _autoConnectRunning)
        return;
    _autoConnectRunning = true;
    _autoConnectTimer.start();
}

void UsbCustomHid::stopAutoConenct() {
    _autoConnectTimer.stop();
    _autoConnectRunning = false;
}

void UsbCustomHid::shutdown() {
    if (_shutDown)
        return;
    _shutDown = true;
    stopAutoConenct();
    _stopTimer.stop();
    detachWriterPort();
    // Each handle asks its worker to stop and joins it; the writer writes
    // what it was given before the stop request.
    _rxPort.reset();
    _txPort.reset();
    _rxStarting = _txStarting = false;
}

bool UsbCustomHid::sendCommandOutIsolyatePort(HidWorkerMessage message) {
    if (!_txPort)
        return false;
    _txPort->post(std::move(message));
    return true;
}

void UsbCustomHid::sendCommandInIsolyatePort() {
    if (_rxPort)
        _rxPort->post(WorkState::disconnected);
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

void UsbCustomHid::handle(HidWorkerKind kind, HidWorkerReport report) {
    if (_shutDown)
        return;
    const bool reader = kind == HidWorkerKind::reader;
    // Nothing that goes wrong here, in a receiver included, may stop the link.
    try {
        switch (report.state) {
        case WorkState::ok:
            if (report.message) {
                try {
                    distributor().receiver(std::make_shared<const CommandMsg>(std::move(*report.message)));
                } catch (...) {
                    // The receiver loses the rest of its own handling only.
                }
            }
            usbHidConnectionInfo.setConnectionInfo(reader ? InterfaceState::succesIn
                                                          : InterfaceState::succesOut);
            break;
        case WorkState::error:
            usbHidConnectionInfo.setConnectionInfo(reader ? InterfaceState::errorIn
                                                          : InterfaceState::errorOut);
            break;
        case WorkState::connected:
            workerConnected(kind);
            break;
        case WorkState::disconnected:
            workerEnded(kind, report.reason);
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
        _rxStarting = false;
    } else {
        detachWriterPort();
        _txPort.reset();
        _txStarting = false;
    }
    if (reason == HidStopReason::openFailed)
        _attemptFailed = true;
    usbHidConnectionInfo.setConnectionInfo(sideOf(kind), WorkState::disconnected);
    usbHidConnectionInfo.setConnectionInfo(InterfaceState::status,
                                           _attemptFailed ? WorkState::error : WorkState::disconnected);
    if (appRef.read(connectionState).state().autoConnectionHid)
        startAutoConnect();
    // A reader that goes takes the writer with it; so does a writer that gave
    // the device up after repeated failures. A writer stopped on request
    // leaves the reader running.
    if (kind == HidWorkerKind::reader)
        sendCommandOutIsolyatePort(WorkState::disconnected);
    else if (reason == HidStopReason::writeFailures)
        sendCommandInIsolyatePort();
    // The next attempt starts with a clean slate.
    if (!_rxPort && !_txPort)
        _attemptFailed = false;
}

bool UsbCustomHid::writeFromSender(std::vector<uint8_t> bytes) {
    if (bytes.size() > kHidMaxOutputMessage) {
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::errorOut);
        return false;
    }
    return sendCommandOutIsolyatePort(std::move(bytes));
}

void UsbCustomHid::attachWriterPort() {
    attachHidWriterPort([this](std::vector<uint8_t> bytes) { return writeFromSender(std::move(bytes)); });
    _writerPortAttached = true;
}

void UsbCustomHid::detachWriterPort() {
    if (!_writerPortAttached)
        return;
    detachHidWriterPort();
    _writerPortAttached = false;
}

const state::Provider<UsbCustomHid> usbCustomHidProvider("usbCustomHidProvider",
                                                         [](state::ProviderContainer&) {
                                                             return std::make_shared<UsbCustomHid>();
                                                         });

UsbCustomHid& usbHid() {
    return appRef.read(usbCustomHidProvider);
}

} // namespace zelvo
