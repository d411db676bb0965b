#include "app/components/state/app_ref.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <algorithm>

using namespace zelvo;
using zelvo::testing::UsbLinkFixture;

using ConsoleLinkTest = UsbLinkFixture;

// Through the real link: a command longer than one report never leaves, and
// the console shows it as not sent; the next one goes out and is not marked.
TEST_F(ConsoleLinkTest, ACommandLongerThanOneReportIsListedAsNotSent) {
    connectByHand();
    ConsoleFeed feed(dataConsole(), appRef.read(clock::uiClockProvider));
    feed.setPageActive(true);
    const std::string tooLong = "1 2 " + std::string(61, '7');
    appRef.read(deviceCommandSenderProvider)(tooLong);
    appRef.read(deviceCommandSenderProvider)("1 5");
    const auto& shown = feed.shown();
    const auto row = [&](const std::string& text) {
        return std::find_if(shown.rbegin(), shown.rend(),
                            [&](const ConsoleEntry& e) { return e.message->text == text; });
    };
    // The feed refreshes on the manual clock of the link's fixture (whose
    // waits send sentinels of their own after the command).
    ASSERT_TRUE(advanceUntil([&] { return row("1 5") != shown.rend(); }, std::chrono::milliseconds(50)));

    ASSERT_NE(row(tooLong), shown.rend());
    EXPECT_TRUE(row(tooLong)->notSent);
    EXPECT_EQ(row(tooLong)->message->direction, ExchangeDirection::send);
    EXPECT_FALSE(row("1 5")->notSent);
    const auto received = platformReceived();
    EXPECT_NE(std::find(received.begin(), received.end(), "1 5"), received.end());
    EXPECT_EQ(std::find(received.begin(), received.end(), tooLong), received.end());
}
