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

bool HidWorkerMailbox::post(const HidOutgoing& message, HidWriteKind kind) {
    const size_t room = kind == HidWriteKind::notice ? _writes.size() : kHidWriterQueueLimit;
    {
        std::lock_guard lock(_mutex);
        // After a stop nothing more would be written.
        if (_stop || _count >= room)
            return false;
        // The report is made in its place in the ring; a message that does not
        // fit leaves the slot free.
        Write& slot = _writes[(_first + _count) % _writes.size()];
        if (!writeHidOutputReport(message.bytes, slot.report))
            return false;
        slot.masked = message.loggedAs != nullptr;
        if (slot.masked)
            slot.loggedAs = *message.loggedAs;
        slot.kind = kind;
        ++_count;
    }
    _arrived.notify_one();
    return true;
}

void HidWorkerMailbox::dropCommands() {
    size_t kept = 0;
    for (size_t i = 0; i < _count; ++i) {
        Write& write = _writes[(_first + i) % _writes.size()];
        if (write.kind != HidWriteKind::notice)
            continue;
        if (kept != i)
            std::swap(_writes[(_first + kept) % _writes.size()], write);
        ++kept;
    }
    _count = kept;
}

void HidWorkerMailbox::stop(std::optional<Deadline> flushUntil) {
    {
        std::lock_guard lock(_mutex);
        // A flush is granted only to the first stop request. What the tool
        // asked for is moot once it quits; that it leaves is not.
        if (!_stop && flushUntil) {
            _flushUntil = flushUntil;
            dropCommands();
        }
        _stop = true;
    }
    _arrived.notify_one();
}

void HidWorkerMailbox::endFlush() {
    {
        std::lock_guard lock(_mutex);
        _flushUntil.reset();
    }
    _arrived.notify_one();
}

bool HidWorkerMailbox::stopRequested() const {
    std::lock_guard lock(_mutex);
    return _stop;
}

bool HidWorkerMailbox::stopDue() const {
    std::lock_guard lock(_mutex);
    return _stop && !(_flushUntil && std::chrono::steady_clock::now() < *_flushUntil);
}

std::optional<HidWorkerMailbox::Deadline> HidWorkerMailbox::flushDeadline() const {
    std::lock_guard lock(_mutex);
    return _flushUntil;
}

bool HidWorkerMailbox::take(Write& next) {
    std::unique_lock lock(_mutex);
    _arrived.wait(lock, [this] { return _stop || _count > 0; });
    const bool flushing = _flushUntil && std::chrono::steady_clock::now() < *_flushUntil;
    if (_stop && !(flushing && _count > 0))
        return false;
    Write& slot = _writes[_first];
    next.report = slot.report;
    next.masked = slot.masked;
    if (slot.masked)
        next.loggedAs = slot.loggedAs;
    next.kind = slot.kind;
    _first = (_first + 1) % _writes.size();
    --_count;
    return true;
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
        _mailbox->markEnded();
        report(WorkState::disconnected, reason);
    }

private:
    bool open() {
        const int direction = _setup.kind == HidWorkerKind::reader ? kUsbDirectionIn : kUsbDirectionOut;
        UsbHidConnection connection = usbHidConnect(_brimlet, direction);
        if (!connection.opened || !connection.endpoint)
            return false;
        _endpoint = *connection.endpoint;
        _connected = true;
        report(WorkState::connected);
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
        std::array<uint8_t, kHidReadLength> input{};
        for (;;) {
            if (_mailbox->stopDue())
                return HidStopReason::requested;
            // A stop held off by the quit's flush: what comes is taken only
            // to make room, and dropped.
            const bool draining = _mailbox->stopRequested();
            size_t length = 0;
            try {
                length = _brimlet.bulkTransferIn(_endpoint, input, readSlice(draining));
            } catch (const BrimletError& e) {
                if (e.isTimeout())
                    continue;
                receiver.reset();
                report(WorkState::error);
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
                continue;
            std::optional<std::span<const uint8_t>> message =
                receiver.receive(std::span<const uint8_t>(input).first(length));
            // The message's record is made here, off the UI thread, and its
            // allocations with it: the shared record, its bytes, its text when
            // longer than a short string holds (15 bytes), its word list as
            // it grows (1 + ⌈log2 words⌉) and any word longer than 15 bytes —
            // 5 for "4 3 0 30", 10 for 94 bytes in 35 words. The report queue
            // on the way to the UI thread adds none.
            if (message)
                report(WorkState::ok, HidStopReason::requested,
                       std::make_shared<const CommandMsg>(
                           byteToCommandMsg(message->size(), message->data(), ExchangeInterface::usbHid)));
        }
    }

    // How long the next read may wait for a report. Level frames waiting for
    // the UI thread's visit are sent on their way when their time comes, if
    // no report does it first.
    std::chrono::milliseconds readSlice(bool draining) {
        std::chrono::milliseconds slice = draining ? kHidQuitReadSlice : kHidReadSlice;
        if (!_setup.reports)
            return slice;
        _setup.reports->wakeIfDue();
        if (const auto held = _setup.reports->heldFor())
            slice =
                std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*held), kHidShortestReadSlice, slice);
        return slice;
    }

    HidStopReason writeLoop() {
        int failuresInRow = 0;
        HidWorkerMailbox::Write write;
        while (_mailbox->take(write)) {
            // While quitting, a write may not outlast the flush.
            std::chrono::milliseconds timeout = kHidWriteTimeout;
            const std::optional<HidWorkerMailbox::Deadline> flushUntil = _mailbox->flushDeadline();
            if (flushUntil) {
                timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(
                                                *flushUntil - std::chrono::steady_clock::now()));
                if (timeout.count() <= 0)
                    return HidStopReason::requested;
            }
            int written = -1;
            {
                const TransferLogMask mask(write.masked ? &write.loggedAs : nullptr);
                // Throws only when no device is open: the writer cannot go on.
                try {
                    written = _brimlet.bulkTransferOut(_endpoint, write.report, timeout);
                } catch (const BrimletError&) {
                    report(WorkState::error);
                    return HidStopReason::deviceLost;
                }
            }
            if (written >= 0) {
                failuresInRow = 0;
                report(WorkState::ok);
                continue;
            }
            report(WorkState::error);
            // A platform that does not take a report during the quit would
            // only hold the quit up with the rest.
            if (_mailbox->flushDeadline())
                return HidStopReason::requested;
            if (++failuresInRow >= kHidWriteFailureLimit)
                return HidStopReason::writeFailures;
        }
        return HidStopReason::requested;
    }

    void release() {
        _brimlet.closeDevice();
        _brimlet.exit();
    }

    void report(WorkState state, HidStopReason reason = HidStopReason::requested,
                CommandMsgRef message = {}) {
        if (_setup.reports)
            _setup.reports->add({_setup.kind, state, reason, 1, std::move(message)});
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
