/*
 * Tests the FM scan backend against the simulated platform. The fixture reads the scan notifier
 * and its state from the app container, copies the simulated scanner's start count, and parses
 * what the background notifier wrote to the store under its key. Each test drives the notifier
 * with open, start and stop, waits on its state, and then checks the stored JSON. A new background
 * notifier built on the same store must restore that JSON. A silent scanner is given up on once
 * the clock passes the start watchdog.
 */
#include "app/pages/fm_radio/backend/scan_cache.h"
#include "app/pages/fm_radio/backend/scan_peaks.h"
#include "app/pages/fm_radio/backend/scan_provider.h"

#include "tests/app/pages/fm_radio/backend/fm_platform_fixture.h"

#include <nlohmann/json.hpp>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

class FmScanOnPlatform : public FmPlatformFixture {
protected:
    FmScanNotifier& scanner() { return appRef.read(fmScanProvider); }
    const FmScanData& model() { return scanner().state(); }
    int scannerStarts() {
        int starts = 0;
        // inspect hands the simulated scanner to the lambda, which copies the count out through
        // the reference capture.
        platform().inspect<sim::SimFmScanner>([&starts](sim::SimFmScanner& s) { starts = s.starts; });
        return starts;
    }
    nlohmann::json stored() {
        // An empty store parses as JSON null rather than throwing, so a missing write shows up as
        // a failed size check.
        return nlohmann::json::parse(store->getString(FmScanBackgroundNotifier::kKey).value_or("null"));
    }
};

TEST_F(FmScanOnPlatform, AFullPassIsStoredAndRestoredAfterARestart) {
    fastScanner();
    connectByHand();
    scanner().open();
    ASSERT_TRUE(waitFor([&] { return model().supported; }));
    scanner().start(8750, 10800, 10, false);
    ASSERT_TRUE(waitFor([&] { return model().status == fmScanComplete; }));
    // From 8750 to 10800 in steps of 10 there are (10800 - 8750) / 10 + 1 = 206 channels.
    EXPECT_EQ(model().received(), 206);
    EXPECT_EQ(model().history->size(), 1u);
    // The write to the store follows completion and is awaited on its own.
    ASSERT_TRUE(waitFor([&] { return store->writes == 1; }));
    const auto json = stored();
    ASSERT_EQ(json["points"].size(), 206u);
    EXPECT_TRUE(std::none_of(json["points"].begin(), json["points"].end(),
                             [](const auto& p) { return p.is_null(); }));

    // A plausible band: the stations stand out of the noise.
    const std::vector<int> peaks = fmScanPeakIndices(*model().points, model().step);
    std::vector<int> channels;
    // A peak index maps back to its channel in 10 kHz steps, for example index 12 gives 8750 + 120
    // = 8870.
    for (int index : peaks)
        channels.push_back(8750 + 10 * index);
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (std::vector<int>{8870, 9160, 9950, 10130, 10470, 10620}));

    // A fresh notifier reading the same store stands for the program after a restart.
    const FmScanBackgroundNotifier restarted(store);
    ASSERT_TRUE(restarted.state());
    EXPECT_EQ(*restarted.state()->points, *model().points);
}

TEST_F(FmScanOnPlatform, AStoppedPassIsStoredWithNullsWhereNothingWasMeasured) {
    // With one point per tick the pass is still under way when 20 points have arrived.
    scannerSide([](sim::SimFmScanner& s) { s.pointsPerTick = 1; });
    connectByHand();
    scanner().open();
    scanner().start(8750, 10800, 10, false);
    ASSERT_TRUE(waitFor([&] { return model().received() >= 20; }));
    scanner().stop();
    // stop first reports restoring; stopped comes only after the platform's report.
    EXPECT_EQ(model().status, fmScanRestoring);
    ASSERT_TRUE(waitFor([&] { return model().status == fmScanStopped; }));
    ASSERT_TRUE(waitFor([&] { return store->writes == 1; }));
    const auto json = stored();
    ASSERT_EQ(json["points"].size(), 206u);
    EXPECT_TRUE(json["points"][0].is_array());
    // Index 0 was measured and stored as an array; the last index, 205, was never reached and
    // stays null.
    EXPECT_TRUE(json["points"][205].is_null());
    // The restored count equals the points received, so the null entries are not counted.
    EXPECT_EQ(FmScanBackgroundNotifier(store).state()->count, model().received());
}

TEST_F(FmScanOnPlatform, RepeatedPassesGrowTheHistory) {
    fastScanner();
    connectByHand();
    scanner().open();
    // With a step of 20, (10790 - 8750) / 20 + 1 = 103 channels; repeat keeps passes coming until
    // stop.
    scanner().start(8750, 10790, 20, true);
    ASSERT_TRUE(waitFor([&] { return model().history->size() >= 3; }));
    EXPECT_EQ(model().maxima->size(), 103u);
    EXPECT_TRUE(model().repeat);
    scanner().stop();
    ASSERT_TRUE(waitFor([&] { return model().status == fmScanStopped; }));
}

TEST_F(FmScanOnPlatform, ASilentScannerIsStoppedAndARefusalShown) {
    scannerSide([](sim::SimFmScanner& s) { s.silent = true; });
    connectByHand();
    scanner().start(8750, 10800, 10, false);
    ASSERT_TRUE(waitFor([&] { return scannerStarts() == 1; }));
    // Moving the clock by the watchdog while the scanner is silent makes the notifier set its
    // error and send the stop command "7 14=0".
    clock->advance(FmScanNotifier::kStartWatchdog);
    EXPECT_EQ(model().error, "Нет ответа сканера. Проверьте прошивку и подключение.");
    ASSERT_TRUE(waitFor([&] {
        const auto got = platformReceived();
        return std::find(got.begin(), got.end(), "7 14=0") != got.end();
    }));

    scannerSide([](sim::SimFmScanner& s) {
        s.silent = false;
        // The refusal code 3 reappears in the error text checked below.
        s.refuseWith = 3;
    });
    scanner().start(8750, 10800, 10, false);
    ASSERT_TRUE(waitFor([&] { return !model().pending; }));
    EXPECT_EQ(model().error, "Сканер недоступен или радиоприёмник занят (код 3).");
}

} // namespace
