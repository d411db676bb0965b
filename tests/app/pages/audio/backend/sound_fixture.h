#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/app_ref.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/sound.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::testing {

// The sound models of one container, on a manual clock, with every command
// the tool sends kept in `sent` instead of going to a link.
class SoundFixture : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override {
        return {senderOverride(keepingSender(sent)),
                state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock)};
    }

    // One platform message through the section's receiver.
    void receive(std::string_view text) { sound.receiver(*received(text)); }
    void receiveAll(std::initializer_list<std::string_view> texts) {
        for (auto text : texts)
            receive(text);
    }
    std::vector<std::string> takeSent() { return std::exchange(sent, {}); }

    std::shared_ptr<clock::ManualClock> clock = std::make_shared<clock::ManualClock>();
    std::vector<std::string> sent;
    Sound sound;
};

} // namespace zelvo::testing
