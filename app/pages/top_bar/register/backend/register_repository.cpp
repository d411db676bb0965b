#include "app/pages/top_bar/register/backend/register_repository.h"

#include "app/driver/device_response.h"

namespace zelvo {

struct RegisterRepository::Pending {
    bool finished = false;
    clock::Timer timeout;
    std::function<void(RegisterReadResult)> done;

    void finish(RegisterReadResult result) {
        if (std::exchange(finished, true))
            return;
        timeout.cancel();
        auto callback = std::move(done);
        callback(result);
    }
};

void RegisterRepository::read(ControlDevice chip, int64_t address,
                              std::function<void(RegisterReadResult)> done) {
    if (_outstanding)
        _outstanding->finish({std::nullopt, RegisterReadResult::Failure::superseded});
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->timeout = _clock.singleShot(kRegisterReadTimeout, [weak = std::weak_ptr<Pending>(pending)] {
        if (auto p = weak.lock())
            p->finish({std::nullopt, RegisterReadResult::Failure::timeout});
    });
    _outstanding = pending;
    // Only a reply for the requested address is looked at, and only while
    // this read is the outstanding one.
    ResponseFilter<NumberSystemsModel> match = [pending, address](const CommandMsg& msg,
                                                                  std::vector<NumberSystemsModel>& list) {
        if (pending->finished || msg.split.size() < 4 || msg.intAt(3) != address)
            return WorkState::notComplete;
        const WorkState state = registerControlFilter(msg, list);
        return state == WorkState::complete ? state : WorkState::notComplete;
    };
    deviceResponse<NumberSystemsModel>(
        std::move(match), registerControlCmd(chip.index(), address),
        [pending](DeviceResponseResult<NumberSystemsModel> result) {
            // An incomplete exchange leaves the answer to the time-out.
            if (result.complete)
                pending->finish({result.list.front().value, RegisterReadResult::Failure::none});
        },
        NumberSystemsModel::getNew(chip));
}

const state::Provider<RegisterRepository>
    registerRepositoryProvider("registerRepositoryProvider", [](state::ProviderContainer& c) {
        return std::make_shared<RegisterRepository>(c.read(clock::uiClockProvider));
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
