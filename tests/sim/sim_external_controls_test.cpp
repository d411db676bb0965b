/*
 * Drives the simulated device's external controls, section 6, over a SimLink. Command 2 holds
 * indexed values, and command 3 holds a table of stored inputs whose names come back under command
 * 5. "*" and "#" each ask for a stream of reply lines, "=" writes, and "~" restores the standard
 * inputs. Each step sends one command and compares what comes back.
 */
#include "sim/features/external_controls.h"

#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;

namespace {

// Gathers replies until 150 ms pass with none. The wait bounds each gap between replies, not the
// total, so this ends only once the device falls quiet.
std::vector<std::string> receiveAll(zelvo::testing::SimLink& link) {
    std::vector<std::string> replies;
    while (auto reply = link.receive(150ms))
        replies.push_back(*reply);
    return replies;
}

} // namespace

TEST(SimExternalControls, StoresWritesForgetsDeletesAndRestoresTheStandardInputs) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);

    ASSERT_GT(link.send("6 2*"), 0);
    // "6 2*" answers one line per index: index 0 holds 150, and indices 1 and 2 hold 0.
    EXPECT_EQ(receiveAll(link), (std::vector<std::string>{"6 2 0 150", "6 2 1 0", "6 2 2 0"}));
    ASSERT_GT(link.send("6 2=0 40"), 0);
    // An accepted write is echoed once in reply form, with the "=" turned into a space.
    EXPECT_EQ(link.receive(2000ms), std::optional<std::string>("6 2 0 40"));
    ASSERT_GT(link.send("6 2=1 2"), 0);
    EXPECT_EQ(link.receive(150ms), std::nullopt) << "out of range: unchanged and unanswered";

    // A write replaces or adds; a delete (with its trailing blank) forgets.
    for (const char* command : {"6 3=2 2048 150 23 0 0 500 350 0 0 0 0 0 0 0",
                                "6 3=0 1000 10 47 0 0 0 0 0 0 0 0 0 0 0", "6 3=1 620 0 0 0 0 0 "})
        ASSERT_GT(link.send(command), 0);
    // "#" lists the stored table, one "6 3 index fields..." line per stored input.
    ASSERT_GT(link.send("6 3#"), 0);
    const std::vector<std::string> stored = receiveAll(link);
    EXPECT_NE(std::find(stored.begin(), stored.end(), "6 3 2 2048 150 23 0 0 500 350 0 0 0 0 0 0 0"),
              stored.end());
    EXPECT_NE(std::find(stored.begin(), stored.end(), "6 3 0 1000 10 47 0 0 0 0 0 0 0 0 0 0 0"),
              stored.end());
    // Index 1 was last written with a trailing blank field, which deletes it, so no line for it
    // remains.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                            [](const std::string& s) { return s.rfind("6 3 1 620 ", 0) == 0; }),
              0);
    // Names are reported under command 5 with the same index and leading field as the stored
    // input.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                            [](const std::string& s) { return s.rfind("6 5 1 620 ", 0) == 0; }),
              0)
        << "a forgotten input's name goes with it";

    // The restore answers nothing within 150 ms.
    ASSERT_GT(link.send("6 3~"), 0);
    EXPECT_EQ(link.receive(150ms), std::nullopt);
    ASSERT_GT(link.send("6 3#"), 0);
    const std::vector<std::string> standard = receiveAll(link);
    // After the restore, the table holds exactly as many "6 3 " lines as standardInputs() lists.
    EXPECT_EQ(std::count_if(standard.begin(), standard.end(),
                            [](const std::string& s) { return s.rfind("6 3 ", 0) == 0; }),
              static_cast<long>(SimExternalControls::standardInputs().size()));
    // Restored inputs bring their names back, here index 1 with field 620.
    EXPECT_NE(std::find(standard.begin(), standard.end(), "6 5 1 620 Руль · Play"), standard.end());
}
