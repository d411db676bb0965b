/*
 * Pins down BroadcastStream delivery. add() only posts events, which reach listeners when the
 * event loop runs, in the order they were added and in the order the listeners joined. The set of
 * listeners for an event is fixed when it is added, but a listener cancelled before delivery, even
 * by another listener, gets nothing.
 */
#include "app/components/state/broadcast_stream.h"

#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

using namespace zelvo::state;
using zelvo::testing::drainPostedEvents;

TEST(BroadcastStream, DeliversAfterTheAddingCallInTheOrderOfAdding) {
    BroadcastStream<int> stream;
    std::vector<int> first, second;
    Subscription a = stream.listen([&](const int& e) { first.push_back(e); });
    Subscription b = stream.listen([&](const int& e) { second.push_back(e); });
    stream.add(1);
    stream.add(2);
    stream.add(3);
    EXPECT_TRUE(first.empty()) << "delivered inside the adding call";
    // Runs the posted deliveries.
    drainPostedEvents();
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second, first);
}

TEST(BroadcastStream, ListenersSeeOnlyWhatIsAddedWhileTheyListen) {
    BroadcastStream<int> stream;
    std::vector<int> early, late, cancelled, cancelledByOther;
    Subscription e = stream.listen([&](const int& v) { early.push_back(v); });
    Subscription c = stream.listen([&](const int& v) { cancelled.push_back(v); });
    Subscription o;
    // The first listener to be told cancels the one after it, for every event.
    Subscription canceller = stream.listen([&](const int&) { o.cancel(); });
    o = stream.listen([&](const int& v) { cancelledByOther.push_back(v); });
    stream.add(1);
    // Joins after event 1 was added but before it was delivered, so only 2 is expected.
    Subscription l = stream.listen([&](const int& v) { late.push_back(v); });
    c.cancel();
    stream.add(2);
    drainPostedEvents();
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    EXPECT_TRUE(cancelled.empty()) << "told after it cancelled";
    EXPECT_TRUE(cancelledByOther.empty()) << "told after another listener cancelled it";
    EXPECT_EQ(late, (std::vector<int>{2})) << "an event added before listening was replayed";
    // e, canceller and l remain; c and o were cancelled.
    EXPECT_EQ(stream.listenerCount(), 3u);
}
