#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/driver/transmitter.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <memory>
#include <string>
#include <vector>

namespace zelvo::testing {

// An app-wide container whose monotonic clock moves by hand and whose command
// sender keeps what it is given.
class CanFixture : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override {
        return {state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock),
                senderOverride(keepingSender(sent))};
    }

    // A received frame batch: the text head, then the bytes as given.
    static CommandMsgRef batch(const std::vector<uint8_t>& frames) {
        std::string bytes = "3 0 0 ";
        bytes.append(frames.begin(), frames.end());
        return std::make_shared<const CommandMsg>(byteToCommandMsg(
            bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), ExchangeInterface::usbHid));
    }

    CanMessageMap& store() { return appRef.read(canMessageMapProvider); }
    int64_t counter() { return appRef.read(canFramePrdr).state().counter; }
    CanStateModelNotifier& canState() { return appRef.read(canStatePrdr); }

    std::shared_ptr<clock::ManualClock> clock = std::make_shared<clock::ManualClock>();
    std::vector<std::string> sent;
};

} // namespace zelvo::testing
