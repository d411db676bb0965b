#pragma once

#include "app/driver/transmitter.h"
#include "tests/app/driver/driver_fixture.h"

#include <string>
#include <vector>

namespace zelvo::testing {

// The app-wide container with a command sender that keeps what pages send.
class SentCommandsFixture : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override {
        return {state::overrideWith(deviceCommandSenderProvider, [this](state::ProviderContainer&) {
            return std::make_shared<DeviceCommandSender>(
                [this](const std::string& text) { sent.push_back(text); });
        })};
    }

    std::vector<std::string> sent;
};

} // namespace zelvo::testing
