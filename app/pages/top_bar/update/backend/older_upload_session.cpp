/*
 * Runs one upload of an older-line update file as a phase machine driven by three inputs: start,
 * platform notice codes and refusals from the link. Each step sends its frame or command through
 * Output and then arms one deadline with await, which records the phase and the status that a
 * missing answer ends with. A matching notice moves to the next step; a code that does not fit the
 * phase is ignored. fail locks the update system before end, which cancels both timers and reports
 * the final status last. After a passed check, a periodic countdown replaces the deadline and
 * sends the restart command.
 */
#include "app/pages/top_bar/update/backend/older_upload_session.h"

#include "app/firmware/crc32.h"

namespace zelvo {

namespace {

using namespace olderUpdate;

// Notice codes the platform sends. kCancelled is also what the caller posts for the user's cancel,
// and codes not listed here are ignored in every phase.
constexpr int64_t kPreparationAccepted = 0;
constexpr int64_t kCheckPassed = 1;
constexpr int64_t kCheckDamaged = 2;
constexpr int64_t kCheckFailed = 3;
constexpr int64_t kCancelled = 8;
constexpr int64_t kUnlocked = 9;
constexpr int64_t kBlocked = 10;
constexpr int64_t kCommandsBlocked = 15;
constexpr int64_t kFrameAccepted = 16;
constexpr int64_t kPreparationFailed = 19;
constexpr int64_t kDeliveryFailed = 20;

} // namespace

OlderUploadSession::OlderUploadSession(std::vector<uint8_t> file, clock::UiClock& clock, Output output)
    : _file(std::move(file)), _clock(clock), _out(std::move(output)) {}

void OlderUploadSession::start() {
    // A session runs once: a second start, or one after the end, does nothing.
    if (_phase != Phase::idle)
        return;
    _header = readOlderUpdateHeader(_file);
    if (!_header) {
        // Nothing has reached the platform: there is nothing to lock again.
        end(UpdateStatus::cancel);
        return;
    }
    _out.status(UpdateStatus::appUnlock);
    _out.unlock();
    // The unlock is answered by kUnlocked or kBlocked; with neither in time, the upload fails as
    // not ready for update.
    await(Phase::unlocking, kUnlockTimeout, UpdateStatus::notReadyForUpdate);
}

void OlderUploadSession::notice(int64_t code) {
    // Before start and after the end every code is dropped, so late notices from the platform
    // cannot revive the session.
    if (_phase == Phase::ended || _phase == Phase::idle)
        return;
    // Cancel and delivery failure act in any running phase, restarting included; the other codes
    // only count in the phase that waits for them.
    if (code == kCancelled) {
        sendText(kLockCommand);
        end(UpdateStatus::cancel);
        return;
    }
    if (code == kDeliveryFailed) {
        fail(UpdateStatus::errorDelivery);
        return;
    }
    switch (_phase) {
    case Phase::unlocking:
        if (code == kUnlocked)
            prepare();
        else if (code == kBlocked)
            fail(UpdateStatus::updateSystemBlocked);
        break;
    case Phase::preparing:
        if (code == kPreparationAccepted)
            transfer();
        else if (code == kCommandsBlocked)
            fail(UpdateStatus::systemCommandsAreBlocked);
        else if (code == kPreparationFailed)
            fail(UpdateStatus::errorWhilePreparingUpdate);
        break;
    case Phase::transferring:
        if (code == kFrameAccepted)
            sendNextFrame();
        break;
    case Phase::checking:
        if (code == kCheckPassed)
            countdown();
        else if (code == kCheckDamaged || code == kCheckFailed)
            fail(UpdateStatus::uploadError);
        break;
    default:
        break;
    }
}

void OlderUploadSession::refused() {
    switch (_phase) {
    case Phase::unlocking:
    case Phase::preparing:
    case Phase::transferring:
    case Phase::checking:
        // Restarting has no wait, so a refusal then changes nothing.
        fail(_unanswered);
        break;
    default:
        break;
    }
}

void OlderUploadSession::prepare() {
    // Needs the header read by start. The body is the file after the header, and its length and
    // CRC-32 go into the preparation frame.
    const std::span<const uint8_t> body = std::span(_file).subspan(kHeaderSize);
    _out.status(UpdateStatus::appPreparation);
    _out.frame(olderPreparationFrame(*_header, static_cast<uint32_t>(body.size()), crc32Ieee(body)));
    await(Phase::preparing, kPreparationTimeout, UpdateStatus::errorWhilePreparingUpdate);
}

void OlderUploadSession::transfer() {
    // The data frames are cut from the whole file. The phase is set before the first frame because
    // sendNextFrame may go straight on to the check.
    _frames.emplace(_file);
    _out.status(UpdateStatus::appUpload);
    _phase = Phase::transferring;
    sendNextFrame();
}

void OlderUploadSession::sendNextFrame() {
    // When the body ends on a full frame, the check starts here, after that frame was
    // acknowledged.
    if (_frames->done()) {
        check();
        return;
    }
    std::vector<uint8_t> frame = _frames->next();
    if (!_frames->lastWasFull()) {
        // The platform knows the body's length: the short last frame is the
        // end of the transfer, and the check follows it at once.
        _out.frame(std::move(frame));
        check();
        return;
    }
    // The frame's position over the whole file, header included: a lastPosition of 500 in a
    // 1000-byte file reports 0.5.
    _out.progress(static_cast<double>(_frames->lastPosition()) / static_cast<double>(_file.size()));
    _out.frame(std::move(frame));
    await(Phase::transferring, kAcknowledgementTimeout, UpdateStatus::errorDelivery);
}

void OlderUploadSession::check() {
    _out.status(UpdateStatus::appCheck);
    sendText(kCheckCommand);
    await(Phase::checking, kCheckTimeout, UpdateStatus::uploadError);
}

void OlderUploadSession::countdown() {
    // The passed check answered the last wait, so its deadline must not fail the session during
    // the countdown.
    _deadline.cancel();
    _phase = Phase::restarting;
    // The countdown starts from its own first value, ahead of the status that
    // shows it: the transfer's last progress is never shown as time left.
    _countdownStep = 0;
    _out.progress(0.0);
    _out.status(UpdateStatus::appDone);
    _countdown = _clock.periodic(kRestartCountdownStep, [this] { countdownTick(); });
}

void OlderUploadSession::countdownTick() {
    // With N seconds, ticks 0 to N-1 report 0/N up to (N-1)/N. Tick N sends the restart, ends the
    // session and still reports 1.0 after its success status.
    if (_countdownStep == kRestartCountdownSeconds) {
        sendText(kRestartCommand);
        _countdown.cancel();
        _phase = Phase::ended;
        _out.status(UpdateStatus::uploadSucces);
    }
    _out.progress(static_cast<double>(_countdownStep) / kRestartCountdownSeconds);
    ++_countdownStep;
}

void OlderUploadSession::fail(UpdateStatus status) {
    sendText(kLockCommand);
    end(status);
}

void OlderUploadSession::end(UpdateStatus status) {
    // Both timers are cancelled before the status goes out, so neither fires after the final
    // report.
    _deadline.cancel();
    _countdown.cancel();
    _phase = Phase::ended;
    _out.status(status);
}

void OlderUploadSession::sendText(std::string_view text) {
    _out.frame(std::vector<uint8_t>(text.begin(), text.end()));
}

void OlderUploadSession::await(Phase phase, clock::Duration limit, UpdateStatus onTimeout) {
    _phase = phase;
    _unanswered = onTimeout;
    // The deadline's callback captures this, so the session must outlive the clock's timers.
    _deadline = _clock.singleShot(limit, [this, onTimeout] { fail(onTimeout); });
}

} // namespace zelvo
