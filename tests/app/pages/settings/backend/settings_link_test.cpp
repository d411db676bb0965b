/*
 * Checks that a connection fills the settings table with the values the simulated platform
 * reports, and that no set command goes back to it.
 */
#include "app/pages/settings/backend/settings_provider.h"
#include "sim/features/general_settings.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <algorithm>

using namespace zelvo;
using namespace zelvo::testing;

TEST_F(UsbLinkFixture, AConnectFillsTheSettingsTableFromThePlatformsReportsAndSendsNothingBack) {
    std::array<int, sim::SimGeneralSettings::kCount> platformValues{};
    // Setting 15 is given 42 on the platform, and all of the platform's values are kept for
    // comparison.
    platform().inspect<sim::SimGeneralSettings>([&](sim::SimGeneralSettings& s) {
        s.values[15] = 42;
        platformValues = s.values;
    });
    auto& settings = appRef.read(senttingsPrdr);
    // The local value 7 must be replaced by the platform's 42 once connected.
    settings.setSettins(15, 7); // a change made while the link was down
    connectByHand();
    for (size_t n = 0; n < platformValues.size(); ++n)
        EXPECT_EQ(settings.parameter(static_cast<int>(n)).value, platformValues[n]) << n;

    const auto sent = platformReceived();
    // No text starting with "1 2=", the form a user change is sent in, may reach the platform.
    EXPECT_TRUE(
        std::none_of(sent.begin(), sent.end(), [](const std::string& t) { return t.rfind("1 2=", 0) == 0; }));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "1 4"), 1);
}
