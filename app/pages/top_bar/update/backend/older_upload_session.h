#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "app/pages/top_bar/update/backend/update_status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zelvo {

// One upload of an older-line update file, as the upload worker runs it: it
// unlocks the platform's update system, sends the preparation frame, streams
// the body in data frames, each after the platform acknowledged the one
// before, asks for the check and restarts the platform after a countdown.
// Every wait for the platform has a time limit on `clock`; a refusal, a
// delivery failure, a time limit passed or a message the link did not send
// ends the upload with its status, after locking the update system again. It owns no device: what it sends
// and reports goes out through `Output`, in order. It runs on the thread that
// owns `clock`.
class OlderUploadSession {
public:
    struct Output {
        std::function<void(UpdateStatus)> status;
        std::function<void(double)> progress;
        // Bytes to write to the platform as they are, unrecorded: frames and
        // the session's text commands.
        std::function<void(std::vector<uint8_t>)> frame;
        // The unlock command, which the caller builds from the setting and
        // sends masked, so the code never reaches the session.
        std::function<void()> unlock;
    };

    OlderUploadSession(std::vector<uint8_t> file, clock::UiClock& clock, Output output);

    void start();
    // A platform notice (its code), or 8 for the user's cancel.
    void notice(int64_t code);
    // The link did not send one of its messages: the answer it waits for
    // cannot come, so the wait ends now with the status its time limit would
    // give. Nothing while no wait runs.
    void refused();
    bool ended() const { return _phase == Phase::ended; }

private:
    enum class Phase { idle, unlocking, preparing, transferring, checking, restarting, ended };

    void prepare();
    void transfer();
    void sendNextFrame();
    void check();
    void countdown();
    void countdownTick();
    // Locks the update system again, reports `status` and ends.
    void fail(UpdateStatus status);
    void end(UpdateStatus status);
    void sendText(std::string_view text);
    void await(Phase phase, clock::Duration limit, UpdateStatus onTimeout);

    std::vector<uint8_t> _file;
    clock::UiClock& _clock;
    Output _out;
    Phase _phase = Phase::idle;
    std::optional<OlderUpdateHeader> _header;
    std::optional<OlderDataFrames> _frames;
    clock::Timer _deadline;
    // What the current wait ends with when its answer does not come.
    UpdateStatus _unanswered = UpdateStatus::uploadError;
    clock::Timer _countdown;
    int _countdownStep = 0;
};

} // namespace zelvo
