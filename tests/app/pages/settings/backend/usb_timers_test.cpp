/*
 * Checks how the USB timer store turns platform replies into a map from port to milliseconds, and
 * which requests and set commands it sends. Replies come in through the distributor or straight
 * into the store. Each well-formed reply updates one entry, and any other reply leaves the map as
 * it was. Resetting the distributor empties the map, and an accepted set updates the map without
 * waiting for a reply.
 */
#include "app/driver/distributor.h"
#include "app/pages/settings/backend/usb_timers.h"
#include "tests/app/pages/settings/backend/settings_fixture.h"

using namespace zelvo;
using zelvo::testing::SentCommandsFixture;

namespace {

class UsbTimersTest : public SentCommandsFixture {
protected:
    UsbTimers& timers() { return appRef.read(usbTimersProvider); }
    using Map = std::map<int, int64_t>;
};

} // namespace

TEST_F(UsbTimersTest, RepliesAreStoredOnlyWhenWellFormed) {
    struct Case {
        std::string text;
        Map expected;
    };
    // The cases run in order and each expected map carries over what earlier cases stored. A reply
    // is refused when its third word is not 0, its port is not 3 or 4, or its value is 4294967295,
    // negative, missing or not a number. The last case shows that 0 overwrites port 4.
    const std::vector<Case> cases = {
        {"1 10 0 3 45000", {{3, 45000}}},
        {"1 10 0 4 4294967294", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 3 4294967295", {{3, 45000}, {4, 4294967294}}},
        {"1 10 1 3 100", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 2 100", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 5 100", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 3 -1", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 3", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 3 x", {{3, 45000}, {4, 4294967294}}},
        {"1 10 0 4 0", {{3, 45000}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Replies reach the store through the distributor here, the same way platform replies
        // arrive.
        distributor().receiver(received(c.text));
        EXPECT_EQ(timers().state(), c.expected);
    }
    // Another command's words never reach the map, whoever hands them in.
    timers().receive(*received("1 11 0 3 100"));
    EXPECT_EQ(timers().state(), (Map{{3, 45000}, {4, 0}}));
    EXPECT_TRUE(sent.empty());

    // Resetting the distributor also clears the timers, so no old delay outlives it.
    distributor().setDefault();
    EXPECT_TRUE(timers().state().empty());
}

TEST_F(UsbTimersTest, RequestsAndSetCommandsGoOutOnlyForTheTwoPortsAndTheirRange) {
    timers().request(3);
    timers().request(4);
    timers().request(2);
    timers().setMilliseconds(4, 0);
    timers().setMilliseconds(3, 30000);
    timers().setMilliseconds(3, 30001);
    timers().setMilliseconds(5, 1000);
    timers().setMilliseconds(4, -1);
    // Ports 2 and 5, 30001 and -1 send nothing, while 0 and 30000 are accepted as the ends of the
    // range. Sets go out as "1 10=<port> <ms>".
    EXPECT_EQ(sent, (std::vector<std::string>{"1 10 3", "1 10 4", "1 10=4 0", "1 10=3 30000"}));
    // The map already holds the two accepted sets, with no reply from the platform.
    EXPECT_EQ(timers().state(), (Map{{3, 30000}, {4, 0}}));
}
