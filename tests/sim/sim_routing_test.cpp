/*
 * Checks the simulated routing feature through a raw link: settings sent as "0 5=" with four
 * values are answered with the full routing reply, malformed forms change nothing and stay
 * unanswered, and a routing report raised by the platform itself arrives unprompted and is kept
 * for later queries.
 */
#include "sim/features/routing.h"

#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;

TEST(SimRouting, AnswersRoutingCommandsAndCountsTheDisconnectNoticeSilently) {
    struct Case {
        const char* command;
        std::optional<std::string> reply;
    };
    const std::vector<Case> cases = {
        {"0 5", "0 5 0 1 0 0 0 0 0"},
        {"0 5=1 0 1 0", "0 5 1 1 0 0 1 0 0"},
        {"0 5=2 1 1 1", "0 5 2 1 1 0 1 0 1"},
        {"0 5", "0 5 2 1 1 0 1 0 1"},
        // Malformed settings change nothing and get no answer.
        {"0 5=1 0 1", std::nullopt},
        {"0 5=x 0 0 0", std::nullopt},
        {"0 5=0 2 0 0", std::nullopt},
        {"0 5~0 0 0 0", std::nullopt},
        {"0 5", "0 5 2 1 1 0 1 0 1"},
        {"0 17 0", std::nullopt},
        {"0 17 1", std::nullopt},
        {"0 5=0 0 0 0", "0 5 0 1 0 0 0 0 0"},
    };
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_GT(link.send(c.command), 0);
        // Expected replies get a two-second wait, unanswered forms only 150 ms, since silence can
        // only be shown by waiting out the timeout.
        EXPECT_EQ(link.receive(c.reply ? 2000ms : 150ms), c.reply);
    }
    backend->platform().inspect<SimRouting>([](SimRouting& routing) {
        // Both "0 17 0" and "0 17 1" went unanswered, yet only one notice is counted.
        EXPECT_EQ(routing.disconnectNotices, 1);
        EXPECT_EQ(routing.transmitInterface, SimRouting::usbHid);
    });
}

TEST(SimRouting, ReportsNewPeersAndMirrorsByItselfAndAnswersWithThemLater) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    ASSERT_GT(link.send("0 5=1 0 0 0"), 0);
    EXPECT_EQ(link.receive(), "0 5 1 1 0 0 0 0 0");

    reportRouting(backend->platform(), {true, false, true}, {false, true, true});
    EXPECT_EQ(link.receive(), "0 5 1 1 0 0 1 1 1") << "the interface it sends on stays";
    ASSERT_GT(link.send("0 5"), 0);
    EXPECT_EQ(link.receive(), "0 5 1 1 0 0 1 1 1");
}
