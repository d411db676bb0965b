#pragma once

#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <string>
#include <vector>

namespace zelvo::testing {

// The app-wide container with a command sender that keeps what pages send.
class SentCommandsFixture : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override { return {senderOverride(keepingSender(sent))}; }

    std::vector<std::string> sent;
};

} // namespace zelvo::testing
