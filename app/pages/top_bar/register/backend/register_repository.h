#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/pages/top_bar/register/backend/register_model.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

// How long a register read waits for its reply.
inline constexpr std::chrono::milliseconds kRegisterReadTimeout{3000};

// The outcome of one read: the value as the platform sent it (not checked
// against the chip's width), or why there is none.
struct RegisterReadResult {
    enum class Failure { none, timeout, superseded };
    std::optional<int64_t> value;
    Failure failure = Failure::none;
};

// Reads one register at a time. The platform's reply names only the
// address, so a reply is taken only by the read that is outstanding: a new
// read ends the previous one as superseded, and a late reply to it can no
// longer complete anything.
class RegisterRepository {
public:
    explicit RegisterRepository(clock::UiClock& clock) : _clock(clock) {}

    // Sends "1 9 chip address" and calls back once, on the UI thread.
    void read(ControlDevice chip, int64_t address, std::function<void(RegisterReadResult)> done);

private:
    struct Pending;
    clock::UiClock& _clock;
    std::shared_ptr<Pending> _outstanding;
};

extern const state::Provider<RegisterRepository> registerRepositoryProvider;

// "1 9=chip address value".
std::string registerWriteCommand(ControlDevice chip, int64_t address, int64_t value);
// "Внутренняя память" for the controller's own memory, else the bus word of
// the chip's description.
std::string registerBus(ControlDevice chip);

} // namespace zelvo
