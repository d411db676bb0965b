#include "app/components/state/app_ref.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "tests/app/driver/usb_link_fixture.h"

using namespace zelvo;
using zelvo::testing::UsbLinkFixture;
using zelvo::testing::waitFor;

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
    // The feed refreshes on the manual clock of the link's fixture.
    ASSERT_TRUE(advanceUntil(
        [&] { return feed.model().rowCount() >= 2 && feed.shown().back().message->text == "1 5"; },
        std::chrono::milliseconds(50)));

    const auto& shown = feed.shown();
    const auto row = [&](const std::string& text) {
        return std::find_if(shown.rbegin(), shown.rend(),
                            [&](const ConsoleEntry& e) { return e.message->text == text; });
    };
    ASSERT_NE(row(tooLong), shown.rend());
    EXPECT_TRUE(row(tooLong)->notSent);
    EXPECT_EQ(row(tooLong)->message->direction, ExchangeDirection::send);
    EXPECT_FALSE(row("1 5")->notSent);
    ASSERT_TRUE(waitFor([&] { return !platformReceived().empty() && platformReceived().back() == "1 5"; }));
    for (const std::string& text : platformReceived())
        EXPECT_NE(text, tooLong);
}
