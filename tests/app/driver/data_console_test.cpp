#include "app/driver/data_console.h"

#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::DriverFixture;

using DataConsoleTest = DriverFixture;

TEST_F(DataConsoleTest, TheMessageAfterAFullBufferDropsExactlyTheOldest) {
    DataConsole& console = dataConsole();
    std::vector<CommandMsgRef> added;
    for (int i = 0; i <= 100; ++i) {
        added.push_back(received("4 3 " + std::to_string(i)));
        console.addMessage(added.back());
    }
    ASSERT_EQ(console.exchangeData().size(), DataConsole::kCapacity);
    EXPECT_EQ(console.exchangeData().front(), added[1]);
    EXPECT_EQ(console.exchangeData().back(), added[100]);
    EXPECT_TRUE(std::equal(added.begin() + 1, added.end(), console.exchangeData().begin()))
        << "not the newest 100 in arrival order";
}

TEST_F(DataConsoleTest, EveryChangeSignalsOnceAfterTheChangingCall) {
    DataConsole& console = dataConsole();
    std::vector<int> changes;
    std::vector<size_t> sizesSeen;
    auto s = console.console().stream().listen([&](const int& e) {
        changes.push_back(e);
        sizesSeen.push_back(console.exchangeData().size());
    });
    console.addMessage(received("1 2 3 4"));
    console.addMessage(received("1 2 5 6"));
    EXPECT_TRUE(changes.empty()) << "signalled inside addMessage";
    drainPostedEvents();
    EXPECT_EQ(changes, (std::vector<int>{0, 0}));

    console.clearAll();
    EXPECT_TRUE(console.exchangeData().empty());
    drainPostedEvents();
    EXPECT_EQ(changes, (std::vector<int>{0, 0, 0})) << "clearAll must signal exactly once";
    EXPECT_EQ(sizesSeen.back(), 0u);
}
