/*
 * Tests FmScanBackgroundNotifier, which keeps the latest band scan as a background and persists it
 * as compact JSON under a fixed key in a PreferencesStore. save() changes the in-memory state at
 * once and posts the disk write to the event loop, so tests drain posted events before checking
 * the store. Writes follow the saves in order, and a failed write is printed without stopping
 * later ones. On construction the notifier loads the stored text, and _load rejects anything that
 * strays from the versioned format. The background keeps the range and points but resets id,
 * status and pass and empties maxima and history.
 */
#include "app/pages/fm_radio/backend/scan_cache.h"

#include "tests/support/event_loop.h"
#include "tests/support/recording_preferences_store.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace zelvo;
using zelvo::testing::RecordingPreferencesStore;

namespace {

// The tests read this key directly to inspect the persisted text.
constexpr const char* kKey = "fm.scan.background.v1";

// A scan of first..last with a point on every channel where `measured` says so.
FmScanData scan(int first, int last, int step, const std::function<bool(int)>& measured) {
    // Channels where `measured` returns false get nullopt. Measured channels get field values
    // taken from the index modulo small numbers, so the values vary but stay inside the bounds
    // that _load enforces.
    auto points = std::make_shared<std::vector<std::optional<FmScanPoint>>>();
    for (int f = first, i = 0; f <= last; f += step, ++i) {
        if (measured(i))
            points->push_back(FmScanPoint{f, i % 128, i % 100, i % 101, i % 50 - 25, i % 4});
        else
            points->emplace_back();
    }
    FmScanData data;
    data.id = 7;
    data.status = fmScanComplete;
    data.first = first;
    data.last = last;
    data.step = step;
    data.pass = 3;
    // total equals the number of channels, and maxima is a list of that many empty entries.
    data.total = static_cast<int>(points->size());
    data.points = std::move(points);
    data.maxima = std::make_shared<const std::vector<std::optional<int>>>(data.total);
    return data;
}

FmScanData fullBand(const std::function<bool(int)>& measured = [](int) { return true; }) {
    // 8750 to 10800 in steps of 10 gives (10800-8750)/10+1 = 206 channels.
    return scan(8750, 10800, 10, measured);
}

// Captures what the cache prints to the debug console.
struct DebugCapture {
    // A captureless lambda converts to the function pointer that qInstallMessageHandler takes,
    // which is why lines go to a static vector. Clearing it first makes each capture start empty.
    DebugCapture() {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lines().push_back(text.toStdString());
        });
    }
    // Puts the previous handler back, so later tests print as before.
    ~DebugCapture() { qInstallMessageHandler(previous); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    QtMessageHandler previous;
};

} // namespace

TEST(FmScanBackground, SavesTheWholeBandWithNullsAndRestoresIt) {
    auto store = std::make_shared<RecordingPreferencesStore>();
    // Indices divisible by 3 stay empty. Of the 206 channels, 69 are empty and 137 measured; index
    // 204 is empty and index 205 is measured.
    const FmScanData data = fullBand([](int i) { return i % 3 != 0; });
    {
        FmScanBackgroundNotifier cache(store);
        EXPECT_FALSE(cache.state());
        cache.save(data);
        ASSERT_TRUE(cache.state());
        const FmScanData& background = *cache.state();
        // count equals the number of measured points that were received.
        EXPECT_EQ(background.count, data.received());
        EXPECT_EQ(background.total, 206);
        EXPECT_EQ(background.id, 0);
        EXPECT_EQ(background.status, 0);
        EXPECT_EQ(background.pass, 0);
        EXPECT_TRUE(background.maxima->empty());
        EXPECT_TRUE(background.history->empty());
        // save() has not written yet; the write waits in the event queue until it is drained.
        EXPECT_EQ(store->writes, 0) << "the write comes later";
        // The drain happens before the notifier is destroyed at the end of the scope, and the
        // single write lands here.
        zelvo::testing::drainPostedEvents();
    }
    ASSERT_EQ(store->writes, 1);
    const std::string text = *store->getString(kKey);
    EXPECT_EQ(text.find(' '), std::string::npos) << "compact";
    // rfind with position 0 is a starts-with check. Point 0 is null because 0 % 3 == 0, and point
    // 1 follows from scan(): 8760 with 1, 1, 1, 1-25 = -24 and 1.
    EXPECT_EQ(
        text.rfind(
            "{\"version\":1,\"first\":8750,\"last\":10800,\"step\":10,\"points\":[null,[8760,1,1,1,-24,1],",
            0),
        0u);
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json["points"].size(), 206u);
    EXPECT_TRUE(json["points"][205].is_array());
    EXPECT_TRUE(json["points"][204].is_null());

    // A new notifier on the same store loads the text in its constructor and restores the points
    // exactly.
    FmScanBackgroundNotifier restarted(store);
    ASSERT_TRUE(restarted.state());
    EXPECT_EQ(*restarted.state()->points, *data.points);
    EXPECT_EQ(restarted.state()->count, data.received());
    EXPECT_EQ(restarted.state()->first, 8750);
    EXPECT_EQ(restarted.state()->last, 10800);
}

TEST(FmScanBackground, AScanWithoutPointsChangesNothing) {
    auto store = std::make_shared<RecordingPreferencesStore>();
    FmScanBackgroundNotifier cache(store);
    cache.save(fullBand());
    zelvo::testing::drainPostedEvents();
    const auto before = cache.record();
    // A scan with no measured point is ignored: the record stays the same and no second write is
    // queued.
    cache.save(fullBand([](int) { return false; }));
    zelvo::testing::drainPostedEvents();
    EXPECT_EQ(cache.record(), before);
    EXPECT_EQ(store->writes, 1);
}

TEST(FmScanBackground, WritesFollowTheSavesInOrder) {
    auto store = std::make_shared<RecordingPreferencesStore>();
    FmScanBackgroundNotifier cache(store);
    const FmScanData second = scan(9000, 9100, 20, [](int) { return true; });
    cache.save(fullBand());
    cache.save(second);
    // The state follows the latest save at once, while both writes are still pending.
    EXPECT_EQ(cache.state()->first, 9000) << "the state changes at once";
    zelvo::testing::drainPostedEvents();
    EXPECT_EQ(store->writes, 2);
    // After the drain the store holds the second encoding, so the writes ran in the order of the
    // saves.
    EXPECT_EQ(store->getString(kKey), FmScanBackgroundNotifier::encode(second));
}

TEST(FmScanBackground, AFailedWriteIsPrintedAndTheChainCarriesOn) {
    DebugCapture capture;
    auto store = std::make_shared<RecordingPreferencesStore>();
    FmScanBackgroundNotifier cache(store);
    store->failWrites = true;
    cache.save(fullBand());
    zelvo::testing::drainPostedEvents();
    EXPECT_EQ(cache.state()->total, 206) << "the background stays in memory";
    // The failure produces exactly one console line, and the state in memory is kept.
    EXPECT_EQ(DebugCapture::lines(), std::vector<std::string>{"FM scan cache: disk is read-only"});

    store->failWrites = false;
    const FmScanData later = scan(9000, 9100, 20, [](int) { return true; });
    // Once the store accepts writes again, the next save is written, so a failure does not break
    // the chain of writes.
    cache.save(later);
    zelvo::testing::drainPostedEvents();
    EXPECT_EQ(store->getString(kKey), FmScanBackgroundNotifier::encode(later));
}

TEST(FmScanBackground, WithoutAStoreTheBackgroundStillChanges) {
    // With no store, save() still updates the state, but nothing is persisted.
    FmScanBackgroundNotifier cache(nullptr);
    cache.save(fullBand());
    ASSERT_TRUE(cache.state());
    EXPECT_EQ(cache.state()->count, 206);
}

TEST(FmScanBackground, ABadStoredTextCountsAsNone) {
    // Three channels from 8750 to 8770 with a single point at index 1, so count is 1.
    const std::string good =
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})";
    ASSERT_TRUE(FmScanBackgroundNotifier::_load(good));
    EXPECT_EQ(FmScanBackgroundNotifier::_load(good)->count, 1);
    // Each bad text breaks one rule. The rules are: the version, the number of points matching the
    // range, each point's frequency matching its channel, field bounds and field count, numeric
    // fields not being strings, at least one point, the range staying within 8750 to 10800, the
    // step, the last channel being on the grid, integer numbers only, entries being null or
    // arrays, points being an array, the version key being present, first not exceeding last, and
    // numbers that overflow.
    const std::vector<std::string> bad = {
        "not json",
        "[1,2]",
        R"({"version":2,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1]]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8770,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,4],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,null,null]})",
        R"({"version":1,"first":8740,"last":8760,"step":10,"points":[null,[8750,30,20,5,-3,1],null]})",
        R"({"version":1,"first":10790,"last":10810,"step":10,"points":[null,[10800,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":15,"points":[null,[8765,30,20,5,-3,1]]})",
        R"({"version":1,"first":8750,"last":8775,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8750.0,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,128,20,5,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,"-3",1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-129,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,101,-3,1],null]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1],0]})",
        R"({"version":1,"first":8750,"last":8770,"step":10,"points":{}})",
        R"({"first":8750,"last":8770,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})",
        R"({"version":1,"first":8770,"last":8750,"step":10,"points":[null,[8760,30,20,5,-3,1],null]})",
        R"({"version":1,"first":18446744073709551615,"last":8770,"step":10,"points":[]})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FmScanBackgroundNotifier::_load(text));
    }
    // Missing stored text, given as nullopt, also counts as no background.
    EXPECT_FALSE(FmScanBackgroundNotifier::_load(std::nullopt));

    auto store = std::make_shared<RecordingPreferencesStore>();
    // The unparsable text is stored before the notifier exists, so the constructor's load meets
    // it.
    store->preset(kKey, bad[0]);
    DebugCapture capture;
    FmScanBackgroundNotifier cache(store);
    EXPECT_FALSE(cache.state());
    // A text that fails to parse is dropped without printing anything.
    EXPECT_TRUE(DebugCapture::lines().empty()) << "no message for a text that is not JSON";
    // A failed load does not erase the stored text; it is replaced only when a later save writes.
    EXPECT_EQ(store->getString(kKey), bad[0]) << "it stays until the next save";
}
