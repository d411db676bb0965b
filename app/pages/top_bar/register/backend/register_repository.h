#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/register/backend/register_model.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

// How long a register read waits for its reply.
inline constexpr std::chrono::milliseconds kRegisterReadTimeout{3000};
// How long after a read ended unanswered its reply may still arrive.
inline constexpr std::chrono::milliseconds kRegisterLateReplyLimit{10000};

// The outcome of one read: the value as the platform sent it (not checked
// against the chip's width), or why there is none.
struct RegisterReadResult {
    enum class Failure { none, timeout, superseded };
    std::optional<int64_t> value;
    Failure failure = Failure::none;
};

// Reads one register at a time. The platform's reply names only the
// address, not the chip, so a reply is taken only by the read that is
// outstanding: a new read ends the previous one as superseded. The platform
// answers reads in the order they were sent, each with its reply or a notice,
// so the first answers that arrive after a read ended unanswered are that
// read's late ones and complete nothing, even when the read now outstanding
// asks for the same address of another chip.
class RegisterRepository {
public:
    RegisterRepository(DeviceCommandSender send, clock::UiClock& clock);
    ~RegisterRepository();

    // Sends "1 9 chip address" and calls back once, on the UI thread.
    void read(ControlDevice chip, int64_t address, std::function<void(RegisterReadResult)> done);

private:
    struct Pending;
    // A read that ended without an answer; its answer is expected until `until`.
    struct Unanswered {
        int64_t address;
        clock::Duration until;
    };
    // Takes `msg` as the answer to the oldest unanswered read that may still
    // get one: its reply, or a notice.
    bool takeLateAnswer(const CommandMsg& msg);
    void ended(const Pending& pending);

    DeviceCommandSender _send;
    clock::UiClock& _clock;
    std::shared_ptr<Pending> _outstanding;
    std::deque<Unanswered> _unanswered;
    state::Subscription _messages;
};

extern const state::Provider<RegisterRepository> registerRepositoryProvider;

// "1 9=chip address value".
std::string registerWriteCommand(ControlDevice chip, int64_t address, int64_t value);
// "Внутренняя память" for the controller's own memory, else the bus word of
// the chip's description.
std::string registerBus(ControlDevice chip);

} // namespace zelvo
