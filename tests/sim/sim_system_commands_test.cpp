#include "sim/features/general_settings.h"
#include "sim/features/system_commands.h"

#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;
using zelvo::testing::waitFor;

namespace {

// A request whose answer is known: what arrives after a command that the
// platform does not answer is this answer, so silence needs no waiting out.
constexpr const char* kSentinel = "0 5";
constexpr const char* kSentinelReply = "0 5 0 1 0 0 0 0 0";

} // namespace

// The commands of the console's quick command panel, each with the platform's
// first answer (none: it answers nothing).
TEST(SimSystemCommands, AnswersEveryQuickCommand) {
    struct Case {
        const char* command;
        std::optional<std::string> reply;
    };
    const std::vector<Case> cases = {
        {"0 3", "0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main"},
        {"1 4", "1 2 0 1"},
        {"1 12", "1 0 12 I2C1: 0x11"},
        {"1 13", "1 0 13 I2C2: 0x10 0x50 0x68"},
        {"1 19 100 1", "1 19 100 1"},
        {"1 5", "1 0 5 Настройки сохранены"},
        {"1 7", "1 0 7 ЦАП перезапущен"},
        {"1 6=1", "1 0 6 Сброшены: системные настройки"},
        {"1 6=2", "1 0 6 Сброшены: внешние кнопки"},
        {"1 6=3", "1 0 6 Сброшены: DSP"},
        {"1 6=5", "1 0 6 Сброшены: FM-радио"},
        {"1 6=10", "1 0 6 Сброшены: CAN-шина"},
        // Forms the platform does not know get no answer.
        {"1 6=4", std::nullopt},
        {"1 6", std::nullopt},
        {"1 5 1", std::nullopt},
        {"1 19 x 1", std::nullopt},
        {"0 17 0", std::nullopt},
    };
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_GT(link.send(c.command), 0);
        ASSERT_GT(link.send(kSentinel), 0);
        std::optional<std::string> first = link.receive();
        if (c.reply) {
            EXPECT_EQ(first, c.reply);
            // The rest of a longer answer (settings, device information).
            while (first && *first != kSentinelReply)
                first = link.receive();
        }
        EXPECT_EQ(first, kSentinelReply);
    }
    backend->platform().inspect<SimSystemCommands>([](SimSystemCommands& system) {
        EXPECT_EQ(system.saves, 1);
        EXPECT_EQ(system.dacRestarts, 1);
        EXPECT_EQ(system.resets, (std::vector<int>{1, 2, 3, 5, 10}));
    });
}

TEST(SimSystemCommands, ResettingTheSystemSettingsRestoresTheirDefaults) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    backend->platform().inspect<SimGeneralSettings>([](SimGeneralSettings& s) { s.values[0] = 7; });
    ASSERT_GT(link.send("1 6=1"), 0);
    ASSERT_EQ(link.receive(), "1 0 6 Сброшены: системные настройки");
    backend->platform().inspect<SimGeneralSettings>(
        [](SimGeneralSettings& s) { EXPECT_EQ(s.values, SimGeneralSettings().values); });
}

// "0 6": the platform restarts; the link drops at once and the device comes
// back after its downtime, with its operating time counted on from there.
TEST(SimSystemCommands, ARestartDropsTheLinkAndTheDeviceComesBack) {
    auto backend = zelvo::testing::simulatedBackend();
    SimulatedPlatform& platform = backend->platform();
    {
        zelvo::testing::SimLink link(backend);
        ASSERT_TRUE(link.connected);
        ASSERT_GT(link.send("0 6"), 0);
        EXPECT_FALSE(platform.isPlugged());
        EXPECT_THROW(link.receive(), BrimletError);
    }
    ASSERT_TRUE(waitFor([&] { return platform.isPlugged(); }, SimSystemCommands::kRestartDowntime * 3));

    zelvo::testing::SimLink again(backend);
    ASSERT_TRUE(again.connected);
    const auto operatingSeconds = [&again]() -> int64_t {
        if (again.send("0 3") <= 0)
            return -1;
        for (std::optional<std::string> reply; (reply = again.receive());)
            if (reply->rfind("0 3 2 ", 0) == 0)
                return std::stoll(reply->substr(reply->rfind(' ') + 1));
        return -1;
    };
    const int64_t first = operatingSeconds();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(waitFor([&] { return operatingSeconds() > first; }, 3s)) << "the operating time moves";
}
