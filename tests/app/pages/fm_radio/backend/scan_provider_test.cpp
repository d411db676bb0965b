/*
 * Tests FmScanNotifier, which drives a band scan through a sender and turns text replies into
 * FmScanData. The fixture builds each scanner with a connected flag, a callback that collects
 * published results, a sender that records commands in `sent`, and a manual clock, so watchdogs
 * and keep-alives fire only when a test advances time. start() checks the range and sends a start
 * command, then stays pending until a state reply or a refusal settles it, or until the start
 * watchdog stops it. State replies set the id, range and status. Point replies fill the current
 * pass, and each completed pass goes into history and is published once.
 */
#include "app/pages/fm_radio/backend/scan_provider.h"

#include "app/driver/connection_state.h"
#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "app/pages/fm_radio/backend/scan_cache.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

using Sent = std::vector<std::string>;

// Builds a point reply whose frequency sits on channel `index`, computed as first + step*index.
// The trailing fields are fixed, so only the rssi varies.
std::string point(int id, int64_t pass, int index, int first, int step, int rssi) {
    return "7 15 " + std::to_string(id) + " " + std::to_string(pass) + " " + std::to_string(index) + " " +
           std::to_string(first + step * index) + " " + std::to_string(rssi) + " 20 5 0 1";
}

// A connected scanner on a manual clock that keeps what it sends and the
// results it hands on.
class FmScan : public ::testing::Test {
protected:
    // The fixture starts with a connected scanner; tests call make() again to get a fresh or a
    // disconnected one.
    FmScan() { make(true); }

    void make(bool connected) {
        // Each call replaces the previous scanner, while `sent` and `results` stay with the
        // fixture and keep accumulating until a test clears them.
        scanner = std::make_unique<FmScanNotifier>(
            connected, [this](const FmScanData& result) { results.push_back(result); },
            zelvo::testing::keepingSender(sent), clock);
    }
    const FmScanData& model() const { return scanner->state(); }
    void take(const std::string& text) { scanner->receive(text); }

    clock::ManualClock clock;
    Sent sent;
    std::vector<FmScanData> results;
    std::unique_ptr<FmScanNotifier> scanner;
};

TEST_F(FmScan, StartChecksTheRangeAndSendsIt) {
    struct Case {
        int first, last, step;
        bool repeat;
        Sent expected;
    };
    // Accepted ranges lie within 8750 to 10800, use a step of 5, 10 or 20, and end on a whole
    // number of steps. For example, 8750 to 10795 with step 20 spans 2045, which is not a multiple
    // of 20. A single channel such as 9000 to 9000 is accepted.
    const std::vector<Case> cases = {
        {8750, 10800, 10, false, {"7 14=1 8750 10800 10 0"}},
        {8750, 10800, 5, true, {"7 14=1 8750 10800 5 1"}},
        {9000, 9000, 20, false, {"7 14=1 9000 9000 20 0"}},
        {8745, 10800, 10, false, {}},
        {8750, 10810, 10, false, {}},
        {8750, 10800, 15, false, {}},
        {8750, 10795, 20, false, {}},
        {9000, 8990, 10, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        make(true);
        sent.clear();
        scanner->start(c.first, c.last, c.step, c.repeat);
        EXPECT_EQ(sent, c.expected);
        // pending is set exactly when the start command was sent.
        EXPECT_EQ(model().pending, !c.expected.empty());
    }
    make(false);
    sent.clear();
    // A disconnected scanner sends nothing, however valid the range.
    scanner->start(8750, 10800, 10, false);
    EXPECT_TRUE(sent.empty());
}

TEST_F(FmScan, OneStartAtATime) {
    scanner->start(8750, 10800, 10, false);
    scanner->start(8750, 10800, 10, false);
    // The second start is ignored because the first is still pending. The third is ignored because
    // this reply reports a running scan.
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    scanner->start(8750, 10800, 10, false);
    EXPECT_EQ(sent, Sent{"7 14=1 8750 10800 10 0"});
}

TEST_F(FmScan, ASilentScannerIsStoppedAfterThreeSeconds) {
    scanner->start(8750, 10800, 10, false);
    // One millisecond before the watchdog the start is still pending. At the deadline the scanner
    // sends the stop command, clears pending and sets the error.
    clock.advance(FmScanNotifier::kStartWatchdog - 1ms);
    EXPECT_TRUE(model().pending);
    clock.advance(1ms);
    EXPECT_EQ(sent, (Sent{"7 14=1 8750 10800 10 0", "7 14=0"}));
    EXPECT_FALSE(model().pending);
    EXPECT_EQ(model().error, "Нет ответа сканера. Проверьте прошивку и подключение.");

    // A state reply in time settles the start.
    sent.clear();
    scanner->start(8750, 10800, 10, false);
    // A new start clears the error left by the previous one.
    EXPECT_EQ(model().error, "");
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    // The reply came before the deadline, so the watchdog sends nothing more.
    clock.advance(FmScanNotifier::kStartWatchdog);
    EXPECT_EQ(sent, Sent{"7 14=1 8750 10800 10 0"});
}

TEST_F(FmScan, ARefusalNamesItsCode) {
    scanner->start(8750, 10800, 10, false);
    // The third word, 14, matches the command that start() sent, and 3 is the code quoted in the
    // error. The refusal ends pending and cancels the watchdog.
    take("7 16 14 3");
    EXPECT_FALSE(model().pending);
    EXPECT_EQ(model().error, "Сканер недоступен или радиоприёмник занят (код 3).");
    clock.advance(FmScanNotifier::kStartWatchdog);
    EXPECT_EQ(sent.size(), 1u) << "the watchdog was cancelled";
    // Refusals that lack the code, carry an extra word or have a non-numeric word are ignored, so
    // pending stays; a valid refusal then clears it before the next round.
    for (const char* bad : {"7 16 14", "7 16 14 3 1", "7 16 x 3"}) {
        scanner->start(8750, 10800, 10, false);
        take(bad);
        EXPECT_TRUE(model().pending) << bad;
        take("7 16 14 3");
    }
}

TEST_F(FmScan, StateReplies) {
    // An idle reply with total 0 marks the scanner supported and keeps the shared empty points
    // list.
    take("7 14 0 0 8750 10800 10 0 0 0 0 0");
    EXPECT_EQ(model().supported, true);
    EXPECT_EQ(model().total, 0);
    EXPECT_EQ(model().points, FmScanData::emptyPoints());

    scanner->start(8750, 10800, 10, false);
    // 8750 to 10800 with step 10 has 206 channels, so a total of 205 contradicts the range and the
    // whole reply is ignored.
    take("7 14 5 1 8750 10800 10 0 1 0 205 0"); // total does not match the range
    EXPECT_TRUE(model().pending);
    // Each reply is off in one way: id 65536, status 6, repeat flag 2, pass 0, count 207 above a
    // total of 206, a last word of 256, a pass of 2^32, one word too few or too many, a
    // non-number, a zero-padded command word, or a range starting at 8740.
    for (const char* bad : {"7 14 65536 1 8750 10800 10 0 1 0 206 0", "7 14 5 6 8750 10800 10 0 1 0 206 0",
                            "7 14 5 1 8750 10800 10 2 1 0 206 0", "7 14 5 1 8750 10800 10 0 0 0 206 0",
                            "7 14 5 1 8750 10800 10 0 1 207 206 0", "7 14 5 1 8750 10800 10 0 1 0 206 256",
                            "7 14 5 1 8750 10800 10 0 4294967296 0 206 0", "7 14 5 1 8750 10800 10 0 1 0 206",
                            "7 14 5 1 8750 10800 10 0 1 0 206 0 0", "7 14 5 1 8750 10800 10 0 1 0 206 x",
                            "7 014 5 1 8750 10800 10 0 1 0 206 0", "7 14 5 1 8740 10800 10 0 1 0 207 0"})
        take(bad);
    EXPECT_TRUE(model().pending);
    // None of those replies was accepted, so the id is still the initial 0.
    EXPECT_EQ(model().id, 0);

    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    EXPECT_FALSE(model().pending);
    EXPECT_EQ(model().id, 5);
    EXPECT_EQ(model().status, fmScanScanning);
    // An accepted reply sizes both lists to total, leaving every entry empty.
    EXPECT_EQ(model().points->size(), 206u);
    EXPECT_EQ(model().maxima->size(), 206u);
    EXPECT_EQ(model().received(), 0);
    EXPECT_TRUE(model().history->empty());
    EXPECT_TRUE(model().busy());

    struct Case {
        const char* reply;
        const char* error;
    };
    // The last word is a code. With status 5, the code is quoted in the error. With status 4, code
    // 1 has its own message and code 0 clears the error.
    const std::vector<Case> errors = {
        {"7 14 5 5 8750 10800 10 0 1 0 206 7", "Ошибка сканирования/восстановления (код 7)."},
        {"7 14 5 4 8750 10800 10 0 1 0 206 1", "Сканирование остановлено: потеря связи с приложением."},
        {"7 14 5 4 8750 10800 10 0 1 0 206 0", ""},
    };
    for (const auto& c : errors) {
        take(c.reply);
        EXPECT_EQ(model().error, c.error) << c.reply;
    }
    // The scan ended with no point measured, so nothing was published.
    EXPECT_TRUE(results.empty()) << "nothing measured, nothing published";
}

TEST_F(FmScan, PointsFillThePassAndTheLastOnePublishesOnce) {
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    // Index 3 lies at 8750 + 3*10 = 8780. count becomes 4, one past the highest index received so
    // far.
    take("7 15 5 1 3 8780 40 20 5 0 1");
    EXPECT_EQ((*model().points)[3], (FmScanPoint{8780, 40, 20, 5, 0, 1}));
    EXPECT_EQ((*model().maxima)[3], 40);
    EXPECT_EQ(model().count, 4);
    const auto before = model().points;
    // Each point is off in one way: an off-channel frequency, the wrong id, the wrong pass, index
    // 206 or -1, rssi 128, a last word of 4, or a missing word.
    for (const char* bad :
         {"7 15 5 1 3 8790 40 20 5 0 1", "7 15 6 1 3 8780 40 20 5 0 1", "7 15 5 2 3 8780 40 20 5 0 1",
          "7 15 5 1 206 10810 40 20 5 0 1", "7 15 5 1 -1 8740 40 20 5 0 1", "7 15 5 1 4 8790 128 20 5 0 1",
          "7 15 5 1 4 8790 40 20 5 0 4", "7 15 5 1 4 8790 40 20 5 0"})
        take(bad);
    // points is a shared pointer, so equality here means no rejected reply put a new list in
    // place.
    EXPECT_EQ(model().points, before);

    take("7 15 5 1 1 8760 30 20 5 0 1");
    EXPECT_EQ(model().count, 4) << "the count never goes down";
    // Index 205 is the last channel, so this point completes the pass. The list goes into history
    // and a single result with 3 points is published.
    take("7 15 5 1 205 10800 12 20 5 0 0");
    EXPECT_EQ(model().count, 206);
    ASSERT_EQ(model().history->size(), 1u);
    EXPECT_EQ(model().history->front(), model().points);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].received(), 3);

    // A completion status arriving after the last point does not publish a second time.
    take("7 14 5 3 8750 10800 10 0 1 206 206 0");
    EXPECT_EQ(model().status, fmScanComplete);
    EXPECT_EQ(results.size(), 1u) << "the state reply after the last point publishes nothing more";
    // Points arriving with status 3 are ignored.
    take("7 15 5 1 4 8790 40 20 5 0 1");
    EXPECT_EQ(model().received(), 3) << "no points outside status 1 and 2";
}

TEST_F(FmScan, RepeatedPassesKeepMaximaAndTheLast32Passes) {
    // pass(n) sends a state reply for scan 9 over three channels with repeat on and pass n, then
    // three points with rssi n%50+i.
    const auto pass = [this](int64_t n) {
        take("7 14 9 1 8750 8770 10 1 " + std::to_string(n) + " 0 3 0");
        for (int i = 0; i < 3; ++i)
            take(point(9, n, i, 8750, 10, static_cast<int>(n % 50) + i));
    };
    pass(1);
    pass(2);
    EXPECT_EQ(model().received(), 3);
    EXPECT_EQ(model().history->size(), 2u);
    // maxima keep the highest rssi per channel across passes: channel 2 got 1+2, then 2+2, giving
    // 4.
    EXPECT_EQ((*model().maxima)[2], 4);
    // A state reply for pass 3 starts a fresh point list while the maxima carry over.
    take("7 14 9 1 8750 8770 10 1 3 0 3 0");
    EXPECT_EQ(model().received(), 0) << "a new pass starts a fresh point list";
    EXPECT_EQ((*model().maxima)[2], 4) << "the maxima carry on";
    for (int n = 3; n <= 40; ++n)
        pass(n);
    // After 40 passes, history is capped at kHistoryPasses and keeps the newest ones: the oldest
    // left is pass 9 with rssi 9 at index 0, and the newest is pass 40.
    ASSERT_EQ(model().history->size(), FmScanNotifier::kHistoryPasses);
    EXPECT_EQ((*model().history->front())[0]->rssi, 9);
    EXPECT_EQ((*model().history->back())[0]->rssi, 40);
    EXPECT_EQ((*model().maxima)[0], 40);
    EXPECT_EQ(results.size(), 40u);

    // A new scan id clears both history and maxima.
    take("7 14 10 1 8750 8770 10 1 1 0 3 0");
    EXPECT_TRUE(model().history->empty()) << "a new scan id starts over";
    EXPECT_FALSE((*model().maxima)[0]);
}

TEST_F(FmScan, StopShowsRestoringAtOnceAndPublishesThePartialPass) {
    // Nothing is running, so stop() sends nothing.
    scanner->stop();
    EXPECT_TRUE(sent.empty()) << "nothing to stop";
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    take(point(5, 1, 0, 8750, 10, 33));
    scanner->stop();
    EXPECT_EQ(sent, Sent{"7 14=0"});
    // The status switches to restoring as soon as stop() is called, before any reply.
    EXPECT_EQ(model().status, fmScanRestoring);
    // The reply that ends the scan publishes the partial pass, which holds one point.
    take("7 14 5 4 8750 10800 10 0 1 1 206 0");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].received(), 1);

    // A stop while a start is pending sends and leaves the flag to the reply.
    sent.clear();
    scanner->start(8750, 10800, 10, false);
    scanner->stop();
    EXPECT_EQ(sent, (Sent{"7 14=1 8750 10800 10 0", "7 14=0"}));
    // During a pending start, stop() sends the stop command but leaves pending set until a reply
    // arrives.
    EXPECT_TRUE(model().pending);
}

TEST_F(FmScan, OpenKeepsTheScanAliveAndFollowsTheLink) {
    scanner->open();
    // open() sends a state query first.
    EXPECT_EQ(sent, Sent{"7 14"});
    clock.advance(FmScanNotifier::kKeepAlivePeriod);
    // While the scanner is idle, no keep-alive is sent.
    EXPECT_EQ(sent.size(), 1u) << "no keep-alive while idle";
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    clock.advance(FmScanNotifier::kKeepAlivePeriod * 2);
    // While scanning, the keep-alive command goes out once per kKeepAlivePeriod: two periods give
    // two sends.
    EXPECT_EQ(sent, (Sent{"7 14", "7 14=2", "7 14=2"}));

    sent.clear();
    // Going offline resets the id, status and supported flag, stops keep-alives, and makes the
    // scanner ignore replies.
    scanner->setConnected(false);
    EXPECT_EQ(model().id, 0);
    EXPECT_EQ(model().status, fmScanIdle);
    EXPECT_FALSE(model().supported);
    clock.advance(FmScanNotifier::kKeepAlivePeriod);
    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    EXPECT_EQ(model().status, fmScanIdle) << "replies are ignored while disconnected";
    scanner->setConnected(true);
    // Reconnecting while open queries the state again.
    EXPECT_EQ(sent, Sent{"7 14"});

    take("7 14 5 1 8750 10800 10 0 1 0 206 0");
    sent.clear();
    scanner->close();
    // close() stops the running scan and ends the keep-alives.
    EXPECT_EQ(sent, Sent{"7 14=0"});
    clock.advance(FmScanNotifier::kKeepAlivePeriod * 2);
    EXPECT_EQ(sent.size(), 1u) << "closed: no keep-alive";
}

// A point can land only inside the lists of the scan it belongs to.
TEST_F(FmScan, PointsOfAScanUnderIdZeroOrARangeChangedInPlaceStayInRange) {
    // Scan id 0 is still a valid scan, and points sent under it are stored.
    take("7 14 0 1 8750 10800 10 0 1 0 206 0");
    take(point(0, 1, 3, 8750, 10, 40));
    EXPECT_EQ((*model().points)[3]->rssi, 40);
    EXPECT_EQ((*model().maxima)[3], 40);

    // The same id and pass with a shorter range, then a longer one.
    take("7 14 0 1 8750 8800 10 0 1 0 6 0");
    ASSERT_EQ(model().points->size(), 6u);
    ASSERT_EQ(model().maxima->size(), 6u);
    take(point(0, 1, 100, 8750, 10, 40));
    take(point(0, 1, 5, 8750, 10, 41));
    EXPECT_EQ((*model().maxima)[5], 41);
    // The range grows back to 206 channels. received() is then 1, so the resize dropped the
    // earlier points. Index 205 is the last channel and closes the pass into history.
    take("7 14 0 1 8750 10800 10 0 1 0 206 0");
    ASSERT_EQ(model().points->size(), 206u);
    ASSERT_EQ(model().maxima->size(), 206u);
    take(point(0, 1, 205, 8750, 10, 20));
    EXPECT_EQ((*model().maxima)[205], 20);
    EXPECT_EQ(model().received(), 1);
    ASSERT_EQ(model().history->size(), 1u);

    // The same range with another step.
    take("7 14 0 1 8750 10800 5 0 1 0 411 0");
    take(point(0, 1, 410, 8750, 5, 22));
    EXPECT_EQ((*model().maxima)[410], 22);
    EXPECT_EQ(model().history->size(), 1u);
}

// Wires the scanner through providers. The connection state drives it, and a completed pass
// reaches fmScanBackgroundProvider.
TEST(FmScanProvider, HandsResultsToTheScanBackground) {
    auto clock = std::make_shared<clock::ManualClock>();
    Sent sent;
    auto store = std::make_shared<MemoryPreferencesStore>();
    state::ProviderContainer container({
        state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock),
        state::overrideWithValue<PreferencesStore>(fmScanPreferencesProvider, store),
        zelvo::testing::senderOverride(zelvo::testing::keepingSender(sent)),
    });
    FmScanNotifier& scanner = container.read(fmScanProvider);
    scanner.open();
    // Opening while disconnected sends nothing; the query goes out only once the connection state
    // turns connected.
    EXPECT_TRUE(sent.empty());
    container.read(connectionState).copyWith({.generalStatus = WorkState::connected});
    EXPECT_EQ(sent, Sent{"7 14"});
    scanner.receive("7 14 2 1 8750 8770 10 0 1 0 3 0");
    // Index 2 is the last of three channels. It closes the pass, and the background receives a
    // result with one point.
    scanner.receive(point(2, 1, 2, 8750, 10, 50));
    const auto& background = container.read(fmScanBackgroundProvider).state();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->count, 1);
    EXPECT_EQ(background->total, 3);
    container.read(connectionState).copyWith({.generalStatus = WorkState::disconnected});
    // Setting the connection state to disconnected resets the scanner's id, just as
    // setConnected(false) does.
    EXPECT_EQ(scanner.state().id, 0);
}

} // namespace
