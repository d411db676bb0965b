#include "app/driver/hid_worker.h"

#include "app/brimlet/brimlet.h"
#include "app/brimlet/transfer_log_mask.h"
#include "app/driver/device_filter.h"
#include "app/driver/hid_report.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace zelvo {

bool HidWorkerMailbox::post(HidOutgoing message) {
    {
        std::lock_guard lock(_mutex);
        // After a stop nothing more would be written.
        if (_stop || _messages.size() >= kHidWriterQueueLimit)
            return false;
        _messages.push_back(std::move(message));
    }
    _arrived.notify_one();
    return true;
}

void HidWorkerMailbox::stop(std::optional<Deadline> flushUntil) {
    {
        std::lock_guard lock(_mutex);
        // A flush is granted only to the first stop request.
        if (!_stop)
            _flushUntil = flushUntil;
        _stop = true;
    }
    _arrived.notify_one();
}

bool HidWorkerMailbox::stopRequested() const {
    std::lock_guard lock(_mutex);
    return _stop;
}

std::optional<HidWorkerMailbox::Deadline> HidWorkerMailbox::flushDeadline() const {
    std::lock_guard lock(_mutex);
    return _flushUntil;
}

HidWorkerMailbox::Item HidWorkerMailbox::take() {
    std::unique_lock lock(_mutex);
    _arrived.wait(lock, [this] { return _stop || !_messages.empty(); });
    const bool flushing = _flushUntil && std::chrono::steady_clock::now() < *_flushUntil;
    if (_stop && !(flushing && !_messages.empty()))
        return Stop{};
    Item item(std::move(_messages.front()));
    _messages.pop_front();
    return item;
}

namespace {

// The state one worker keeps on its own thread.
class WorkerRun {
public:
    WorkerRun(HidWorkerSetup setup, std::shared_ptr<HidWorkerMailbox> mailbox)
        : _setup(std::move(setup)), _mailbox(std::move(mailbox)), _brimlet(_setup.backend) {}

    void run() {
        pthread_setname_np(pthread_self(),
                           _setup.kind == HidWorkerKind::reader ? kHidReaderName : kHidWriterName);
        // Every path ends with the device released and `disconnected` posted,
        // so that the UI side forgets this worker and may start another.
        HidStopReason reason = HidStopReason::deviceLost;
        try {
            reason = open() ? (_setup.kind == HidWorkerKind::reader ? readLoop() : writeLoop())
                            : HidStopReason::openFailed;
        } catch (...) {
            reason = _connected ? HidStopReason::deviceLost : HidStopReason::openFailed;
        }
        release();
        report({WorkState::disconnected, std::nullopt, reason});
    }

private:
    bool open() {
        const int direction = _setup.kind == HidWorkerKind::reader ? kUsbDirectionIn : kUsbDirectionOut;
        UsbHidConnection connection = usbHidConnect(_brimlet, direction);
        if (!connection.opened || !connection.endpoint)
            return false;
        _endpoint = *connection.endpoint;
        _connected = true;
        report({WorkState::connected, std::nullopt, HidStopReason::requested});
        return true;
    }

    // A failed read ends the reader at once only when the platform is gone
    // (or no device is open any more). A report too long for the reader is
    // bad input: it is dropped and the link goes on. Any other failure may be
    // passing; only kHidReadFailureLimit of them with no report in between
    // give the device up. Each failure is reported, and loses the partly
    // assembled message.
    HidStopReason readLoop() {
        HidMessageReceiver receiver(_setup.receiverClock);
        int failuresInRow = 0;
        for (;;) {
            if (_mailbox->stopRequested())
                return HidStopReason::requested;
            std::vector<uint8_t> input;
            try {
                input = _brimlet.bulkTransferIn(_endpoint, kHidReadLength, kHidReadSlice);
            } catch (const BrimletError& e) {
                if (e.isTimeout())
                    continue;
                receiver.reset();
                report({WorkState::error, std::nullopt, HidStopReason::deviceLost});
                if (e.code() == usbCode(UsbError::overflow))
                    continue;
                if (e.code() == usbCode(UsbError::noDevice) || e.code() == kNoDeviceHandle ||
                    ++failuresInRow >= kHidReadFailureLimit)
                    return HidStopReason::deviceLost;
                continue;
            }
            failuresInRow = 0;
            // A stop that came during the read wins over what the read brought.
            if (_mailbox->stopRequested())
                return HidStopReason::requested;
            std::optional<std::vector<uint8_t>> message = receiver.receive(input);
            if (message)
                report({WorkState::ok, byteToCommandMsg(message->size(), *message, ExchangeInterface::usbHid),
                        HidStopReason::requested});
        }
    }

    HidStopReason writeLoop() {
        int failuresInRow = 0;
        for (;;) {
            HidWorkerMailbox::Item item = _mailbox->take();
            auto* message = std::get_if<HidOutgoing>(&item);
            if (!message)
                return HidStopReason::requested;
            // While quitting, a write may not outlast the flush.
            std::chrono::milliseconds timeout = kHidWriteTimeout;
            const std::optional<HidWorkerMailbox::Deadline> flushUntil = _mailbox->flushDeadline();
            if (flushUntil) {
                timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(
                                                *flushUntil - std::chrono::steady_clock::now()));
                if (timeout.count() <= 0)
                    return HidStopReason::requested;
            }
            std::optional<HidReport> output = hidOutputReport(message->bytes);
            int written = -1;
            if (output) {
                const TransferLogMask mask(message->loggedAs ? &*message->loggedAs : nullptr);
                // Throws only when no device is open: the writer cannot go on.
                try {
                    written = _brimlet.bulkTransferOut(_endpoint, *output, timeout);
                } catch (const BrimletError&) {
                    report({WorkState::error, std::nullopt, HidStopReason::deviceLost});
                    return HidStopReason::deviceLost;
                }
            }
            if (written >= 0) {
                failuresInRow = 0;
                report({WorkState::ok, std::nullopt, HidStopReason::requested});
                continue;
            }
            report({WorkState::error, std::nullopt, HidStopReason::requested});
            // A platform that does not take a report during the quit would
            // only hold the quit up with the rest.
            if (_mailbox->flushDeadline())
                return HidStopReason::requested;
            if (output && ++failuresInRow >= kHidWriteFailureLimit)
                return HidStopReason::writeFailures;
        }
    }

    void release() {
        _brimlet.closeDevice();
        _brimlet.exit();
    }

    void report(HidWorkerReport r) {
        if (_setup.uiPort)
            _setup.uiPort(std::move(r));
    }

    HidWorkerSetup _setup;
    std::shared_ptr<HidWorkerMailbox> _mailbox;
    Brimlet _brimlet;
    UsbEndpoint _endpoint;
    bool _connected = false;
};

} // namespace

HidWorker::HidWorker(HidWorkerSetup setup)
    : _kind(setup.kind), _mailbox(std::make_shared<HidWorkerMailbox>()) {
    _thread = std::thread([run = std::make_shared<WorkerRun>(std::move(setup), _mailbox)] { run->run(); });
}

HidWorker::~HidWorker() {
    // A quit already asked for keeps its flush.
    _mailbox->stop();
    if (_thread.joinable())
        _thread.join();
}

} // namespace zelvo
