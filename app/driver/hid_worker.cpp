#include "app/driver/hid_worker.h"

#include "app/brimlet/brimlet.h"
#include "app/driver/device_filter.h"
#include "app/driver/hid_report.h"

#include <pthread.h>

#include <exception>
#include <utility>

namespace zelvo {

void HidWorkerMailbox::post(HidWorkerMessage message) {
    {
        std::lock_guard lock(_mutex);
        _messages.push_back(std::move(message));
    }
    _arrived.notify_one();
}

std::optional<HidWorkerMessage> HidWorkerMailbox::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(_mutex);
    // A look without waiting costs no system call: the reader looks between
    // every two reads.
    const bool arrived = wait.count() <= 0
                             ? !_messages.empty()
                             : _arrived.wait_for(lock, wait, [this] { return !_messages.empty(); });
    if (!arrived)
        return std::nullopt;
    HidWorkerMessage message = std::move(_messages.front());
    _messages.pop_front();
    return message;
}

HidWorkerMessage HidWorkerMailbox::take() {
    std::unique_lock lock(_mutex);
    _arrived.wait(lock, [this] { return !_messages.empty(); });
    HidWorkerMessage message = std::move(_messages.front());
    _messages.pop_front();
    return message;
}

namespace {

bool isStopRequest(const HidWorkerMessage& message) {
    const auto* state = std::get_if<WorkState>(&message);
    return state && *state == WorkState::disconnected;
}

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

    HidStopReason readLoop() {
        HidMessageReceiver receiver(_setup.receiverClock);
        for (;;) {
            if (stopRequested())
                return HidStopReason::requested;
            std::vector<uint8_t> input;
            try {
                input = _brimlet.bulkTransferIn(_endpoint, kHidReadLength, kHidReadSlice);
            } catch (const BrimletError& e) {
                if (e.isTimeout())
                    continue;
                // A partly assembled message is lost with the device.
                receiver.reset();
                report({WorkState::error, std::nullopt, HidStopReason::deviceLost});
                return HidStopReason::deviceLost;
            }
            // A stop that came during the read wins over what the read brought.
            if (stopRequested())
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
            HidWorkerMessage message = _mailbox->take();
            if (isStopRequest(message))
                return HidStopReason::requested;
            const auto* bytes = std::get_if<std::vector<uint8_t>>(&message);
            if (!bytes)
                continue; // any other state means nothing to the writer
            std::optional<HidReport> output = hidOutputReport(*bytes);
            int written = -1;
            if (output) {
                // Throws only when no device is open: the writer cannot go on.
                try {
                    written = _brimlet.bulkTransferOut(_endpoint, *output, kHidWriteTimeout);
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
            if (output && ++failuresInRow >= kHidWriteFailureLimit)
                return HidStopReason::writeFailures;
        }
    }

    bool stopRequested() {
        // Anything else in the reader's mailbox means nothing to it.
        while (std::optional<HidWorkerMessage> message = _mailbox->take(std::chrono::milliseconds(0))) {
            if (isStopRequest(*message))
                return true;
        }
        return false;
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
    _mailbox->post(WorkState::disconnected);
    if (_thread.joinable())
        _thread.join();
}

} // namespace zelvo
