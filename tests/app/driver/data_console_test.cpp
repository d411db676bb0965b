/*
 * Tests for DataConsole, the bounded list of exchanged messages kept in arrival order. When it is
 * full, each new message pushes out the oldest. Each change signals listeners through a posted
 * event, not from inside the changing call. A not-sent mark belongs to a record held in the buffer
 * and disappears with it.
 */
#include "app/driver/data_console.h"

#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::DriverFixture;

using DataConsoleTest = DriverFixture;

TEST_F(DataConsoleTest, TheMessageAfterAFullBufferDropsExactlyTheOldest) {
    DataConsole& console = dataConsole();
    std::vector<CommandMsgRef> added;
    // Adds 101 messages, one more than the expected capacity of 100. Only added[0] should be
    // dropped, leaving added[1] to added[100].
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
    // The events are posted, so listeners run only at drainPostedEvents. Two adds give two events,
    // each with value 0.
    EXPECT_TRUE(changes.empty()) << "signalled inside addMessage";
    drainPostedEvents();
    EXPECT_EQ(changes, (std::vector<int>{0, 0}));

    console.clearAll();
    EXPECT_TRUE(console.exchangeData().empty());
    drainPostedEvents();
    // At the time of its signal the listener already sees the emptied buffer, so the last recorded
    // size is 0.
    EXPECT_EQ(changes, (std::vector<int>{0, 0, 0})) << "clearAll must signal exactly once";
    EXPECT_EQ(sizesSeen.back(), 0u);
}

TEST_F(DataConsoleTest, ANotSentMarkLivesOnlyAsLongAsItsRecord) {
    DataConsole& console = dataConsole();
    // The record is built and held here so that the test can still ask about it after the console
    // has let it go.
    auto unsent = std::make_shared<const CommandMsg>(stringToCommandMsg("1 5"));
    console.addMessage(unsent);
    console.markNotSent(unsent);
    EXPECT_TRUE(console.isNotSent(*unsent));

    // Pushed out by newer messages: the mark goes with it.
    for (size_t i = 0; i < DataConsole::kCapacity; ++i)
        console.addMessage(received("4 3 " + std::to_string(i)));
    EXPECT_FALSE(console.isNotSent(*unsent));

    // A record that is not (or no longer) in the buffer cannot be marked.
    console.markNotSent(unsent);
    EXPECT_FALSE(console.isNotSent(*unsent));

    console.addMessage(unsent);
    console.markNotSent(unsent);
    console.clearAll();
    EXPECT_FALSE(console.isNotSent(*unsent));
}
