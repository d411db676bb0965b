/*
 * Tests how ConsoleFeed throttles copies of the app-wide console buffer, using a manual clock.
 * After a quiet spell, the first change is copied on the next turn of the event loop. Changes
 * within kRefreshInterval of the last copy wait until the interval ends, and are then taken as one
 * copy. A paused or inactive feed copies nothing, then takes a single fresh copy the moment it is
 * switched back.
 */
#include "app/pages/top_bar/console/backend/console_feed.h"

#include "app/components/clock/ui_clock.h"
#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using std::chrono::milliseconds;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::DriverFixture;

namespace {

// A feed on the app-wide console buffer whose refresh interval runs on a
// manual clock; `rebuilds` counts the copies it takes.
class ConsoleFeedTest : public DriverFixture {
protected:
    // Builds the feed on the fixture's console buffer and manual clock, and counts its rebuilt
    // signals. The page is made active and a full interval is allowed to pass, so the first change
    // in a test counts as coming after a quiet spell. Whatever set-up itself triggered is wiped by
    // zeroing rebuilds afterwards.
    void SetUp() override {
        DriverFixture::SetUp();
        feed = std::make_unique<ConsoleFeed>(dataConsole(), *time);
        QObject::connect(feed.get(), &ConsoleFeed::rebuilt, [this] { ++rebuilds; });
        feed->setPageActive(true);
        time->advance(ConsoleFeed::kRefreshInterval); // a quiet spell
        rebuilds = 0;
    }
    // The feed goes first, while the buffer it was built on still exists in the fixture.
    void TearDown() override {
        feed.reset();
        DriverFixture::TearDown();
    }

    // Draining posted events lets any change notice queued by the buffer be handled before the
    // caller checks rebuilds.
    void add(std::string_view text) {
        dataConsole().addMessage(received(text));
        drainPostedEvents();
    }
    size_t shown() const { return feed->shown().size(); }

    std::shared_ptr<clock::ManualClock> time = std::make_shared<clock::ManualClock>();
    std::unique_ptr<ConsoleFeed> feed;
    int rebuilds = 0;
};

} // namespace

// The feed took its first copy when "1 1" arrived. The burst then lands 20 ms later, so after
// advancing interval − 21 the time since that copy is interval − 1, one millisecond short. The
// next millisecond completes the interval, and the three messages are taken in a single copy.
TEST_F(ConsoleFeedTest, TheFirstChangeIsTakenAtOnceAndABurstWaitsForTheInterval) {
    add("1 1");
    EXPECT_EQ(rebuilds, 1) << "after a quiet spell the change is taken on the next turn";
    EXPECT_EQ(shown(), 1u);

    time->advance(milliseconds(20));
    for (const char* text : {"1 2", "1 3", "1 4"})
        add(text);
    EXPECT_EQ(rebuilds, 1) << "a change inside the interval waits";
    time->advance(ConsoleFeed::kRefreshInterval - milliseconds(21));
    EXPECT_EQ(rebuilds, 1);
    time->advance(milliseconds(1));
    EXPECT_EQ(rebuilds, 2) << "the burst is taken once, when the interval is over";
    EXPECT_EQ(shown(), 4u);

    // Three whole intervals pass with no new message, and no copy is taken.
    time->advance(ConsoleFeed::kRefreshInterval * 3);
    EXPECT_EQ(rebuilds, 2) << "no copy without a change";
}

// A pointer to a setter lets both cases share one body. For "paused" the feed is switched off with
// setPaused(true); for "inactive" it is switched off with setPageActive(false). Switching back
// passes the opposite value.
TEST_F(ConsoleFeedTest, APausedOrInactiveFeedTakesNothingAndCatchesUpWhenBack) {
    using Switch = void (ConsoleFeed::*)(bool);
    struct Case {
        const char* name;
        Switch set;
        bool off;
    };
    for (const Case& c : {Case{"paused", &ConsoleFeed::setPaused, true},
                          Case{"inactive", &ConsoleFeed::setPageActive, false}}) {
        SCOPED_TRACE(c.name);
        // Empties the buffer and lets the refresh for that clear run out before the feed is
        // switched off, so the count below reflects only the new message.
        dataConsole().clearAll();
        time->advance(ConsoleFeed::kRefreshInterval);
        drainPostedEvents();
        (feed.get()->*c.set)(c.off);
        rebuilds = 0;
        add("4 3 0 1");
        // Two full intervals pass while the feed is off, and the message stays uncopied.
        time->advance(ConsoleFeed::kRefreshInterval * 2);
        EXPECT_EQ(rebuilds, 0);
        (feed.get()->*c.set)(!c.off);
        // No clock advance is needed: the copy happens inside the setter call.
        EXPECT_EQ(rebuilds, 1) << "coming back takes a fresh copy at once";
        EXPECT_EQ(shown(), 1u);
        time->advance(ConsoleFeed::kRefreshInterval * 2);
        // The message that arrived while the feed was off is already in the catch-up copy, so the
        // timer does not take it again.
        EXPECT_EQ(rebuilds, 1) << "the change while away is not taken twice";
    }
}
