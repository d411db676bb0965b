/*
 * Exercises section 1 of the simulated device over one SimLink. Command 2 writes numbered
 * settings, command 10 reads and writes timers, command 11 sets and reports the clock, and command
 * 20 gives a reading. The first test walks its table in order, because later cases depend on
 * earlier writes. The second test sets the clock just before midnight on New Year's Eve and checks
 * that the reported date rolls over.
 */
#include "sim/features/general_settings.h"

#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;

TEST(SimGeneralSettings, AppliesSettingsAndTimersAndAnswersTheirRequests) {
    struct Case {
        const char* command;
        std::vector<std::string> replies;
    };
    // Each case lists its expected replies in order, followed by 100 ms of required silence, so
    // any extra reply fails. Only "1 2=31 125" is echoed; "1 2=37 1", "1 2=5" and the space form
    // "1 2 5 1" get no answer. "1 10=4 30001" is refused silently, so the later read of timer 4
    // still shows 12000.
    const std::vector<Case> cases = {
        {"1 2=31 125", {"1 2 31 125"}},
        {"1 2=37 1", {}},
        {"1 2=5", {}},
        {"1 2 5 1", {}},
        {"1 10 3", {"1 10 0 3 10000"}},
        {"1 10 4", {"1 10 0 4 5000"}},
        {"1 10 5", {}},
        {"1 10=4 12000", {"1 10 0 4 12000"}},
        {"1 10=4 30001", {}},
        {"1 10 4", {"1 10 0 4 12000"}},
        {"1 20 ", {"1 20 31.50"}},
        {"1 11=25 0 0 1 1 1 2026", {}},
    };
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_GT(link.send(c.command), 0);
        for (const auto& reply : c.replies)
            EXPECT_EQ(link.receive(), reply);
        EXPECT_EQ(link.receive(100ms), std::nullopt);
    }
    // inspect hands the test the platform's SimGeneralSettings object itself, here to confirm the
    // write landed in values[31].
    backend->platform().inspect<SimGeneralSettings>(
        [](SimGeneralSettings& s) { EXPECT_EQ(s.values[31], 125); });
}

TEST(SimGeneralSettings, TheClockIsSetByCommandAndReportsItsDateWithMondayAsOne) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    // The arguments are hour, minute, second, weekday, day, month and year: 23:59:59 on weekday 4,
    // the 31st of December 2026.
    ASSERT_GT(link.send("1 11=23 59 59 4 31 12 2026"), 0);
    EXPECT_EQ(link.receive(100ms), std::nullopt);
    backend->platform().inspect<SimGeneralSettings>(
        [](SimGeneralSettings& s) { s.setClockSeconds(s.clockSeconds() + 1); }); // a second on
    ASSERT_GT(link.send("1 11 "), 0);
    const auto time = link.receive();
    ASSERT_TRUE(time);
    // Friday, the first of the new year (a slow machine may be one more second on).
    EXPECT_TRUE(*time == "1 11 0 0 0 0 5 1 1 2027" || *time == "1 11 0 0 0 1 5 1 1 2027") << *time;
    // The same request brings a second line, index 1, carrying the 31.50 that "1 20" also reports.
    EXPECT_EQ(link.receive(), "1 11 1 31.50");
}
