#include "app/pages/top_bar/register/backend/register_repository.h"

#include "app/driver/device_response.h"
#include "app/driver/distributor.h"

namespace zelvo {

struct RegisterRepository::Pending {
    int64_t address = 0;
    bool finished = false;
    // Its exchange still hands it the received messages.
    bool listening = true;
    // The platform answered it with a notice instead of a reply.
    bool noticed = false;
    // A late answer to an earlier read arrived while it ran.
    bool tookLate = false;
    clock::Timer timeout;
    std::function<void(RegisterReadResult)> done;

    // True when this call ended the read.
    bool finish(RegisterReadResult result) {
        if (std::exchange(finished, true))
            return false;
        timeout.cancel();
        auto callback = std::move(done);
        callback(result);
        return true;
    }
};

RegisterRepository::RegisterRepository(DeviceCommandSender send, clock::UiClock& clock)
    : _send(std::move(send)), _clock(clock) {
    // Answers that arrive while no read listens can still be late ones.
    _messages = distributor().rxController().stream().listen([this](const CommandMsgRef& msg) {
        if (msg && !(_outstanding && _outstanding->listening && !_outstanding->finished))
            takeLateAnswer(*msg);
    });
}

RegisterRepository::~RegisterRepository() {
    // A read still listening must not call back into a gone repository.
    if (_outstanding) {
        _outstanding->finished = true;
        _outstanding->timeout.cancel();
    }
}

bool RegisterRepository::takeLateAnswer(const CommandMsg& msg) {
    const clock::Duration now = _clock.now();
    while (!_unanswered.empty() && _unanswered.front().until <= now)
        _unanswered.pop_front();
    if (_unanswered.empty())
        return false;
    const bool reply = isRegisterReply(msg) && msg.intAt(3) == _unanswered.front().address;
    if (!reply && !isRegisterNotice(msg))
        return false;
    _unanswered.pop_front();
    return true;
}

void RegisterRepository::ended(const Pending& pending) {
    // When a late answer came while this read ran, the answers cannot tell
    // which of the two reads went unanswered; counting only the earlier one
    // keeps one lost answer from shifting every read after it.
    if (!pending.noticed && !pending.tookLate)
        _unanswered.push_back({pending.address, _clock.now() + kRegisterLateReplyLimit});
}

void RegisterRepository::read(ControlDevice chip, int64_t address,
                              std::function<void(RegisterReadResult)> done) {
    if (_outstanding && _outstanding->finish({std::nullopt, RegisterReadResult::Failure::superseded}))
        ended(*_outstanding);
    auto pending = std::make_shared<Pending>();
    pending->address = address;
    pending->done = std::move(done);
    pending->timeout =
        _clock.singleShot(kRegisterReadTimeout, [this, weak = std::weak_ptr<Pending>(pending)] {
            if (auto p = weak.lock(); p && p->finish({std::nullopt, RegisterReadResult::Failure::timeout}))
                ended(*p);
        });
    _outstanding = pending;
    // Only a reply for the requested address is looked at, only while this
    // read is the outstanding one, and never one owed to an earlier read.
    ResponseFilter<NumberSystemsModel> match =
        [this, pending, address](const CommandMsg& msg, std::vector<NumberSystemsModel>& list) {
            if (pending->finished)
                return WorkState::notComplete;
            if (takeLateAnswer(msg)) {
                pending->tookLate = true;
                return WorkState::notComplete;
            }
            if (isRegisterNotice(msg))
                pending->noticed = true;
            if (msg.split.size() < 4 || msg.intAt(3) != address)
                return WorkState::notComplete;
            const WorkState state = registerControlFilter(msg, list);
            return state == WorkState::complete ? state : WorkState::notComplete;
        };
    deviceResponse<NumberSystemsModel>(
        _send, std::move(match), registerControlCmd(chip.index(), address),
        [this, pending](DeviceResponseResult<NumberSystemsModel> result) {
            pending->listening = false;
            // An incomplete exchange leaves the answer to the time-out.
            if (result.complete &&
                pending->finish({result.list.front().value, RegisterReadResult::Failure::none}))
                // Answers arrive in order: none is still owed to a read sent before.
                _unanswered.clear();
        },
        NumberSystemsModel::getNew(chip));
}

const state::Provider<RegisterRepository>
    registerRepositoryProvider("registerRepositoryProvider", [](state::ProviderContainer& c) {
        return std::make_shared<RegisterRepository>(c.read(deviceCommandSenderProvider),
                                                    c.read(clock::uiClockProvider));
    });

std::string registerWriteCommand(ControlDevice chip, int64_t address, int64_t value) {
    return "1 9=" + std::to_string(chip.index()) + " " + std::to_string(address) + " " +
           std::to_string(value);
}

std::string registerBus(ControlDevice chip) {
    if (chip == ControlDevice::stm32f405)
        return "Внутренняя память";
    const std::string description = chip.description();
    return description.substr(0, description.find(' '));
}

} // namespace zelvo
