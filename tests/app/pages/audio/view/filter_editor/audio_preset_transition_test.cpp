/*
 * Tests the preset-load cover of AudioPresetTransition. The cover's hold runs on a manual clock
 * injected through the provider override, so it moves only when a test calls advance. Its fade
 * animations run in real time, so tests wait them out with waitFor and waitForAnimations. make()
 * builds a window around one transition and counts reveal callbacks. Each test then feeds setLoad
 * with an optional DspPresetLoad and checks busy, holding, the error card and the reveal count.
 */
#include "app/components/clock/ui_clock.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/view/filter_editor/audio_preset_transition.h"
#include "tests/app/driver/driver_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

// The cover on its own, with the hold on a manual clock and the animations
// in real time.
class PresetTransitionTest : public DriverFixture {
protected:
    // Swaps the UI clock provider for the shared manual clock, so the hold advances only through
    // manual->advance.
    std::vector<state::Override> overrides() override {
        return {state::overrideWithValue(clock::uiClockProvider,
                                         std::static_pointer_cast<clock::UiClock>(manual))};
    }
    void TearDown() override {
        // The transition is parented to the window, so this destroys both before
        // DriverFixture::TearDown runs.
        window.reset();
        DriverFixture::TearDown();
    }
    AudioPresetTransition& make(std::optional<DspPresetLoad> load) {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        content = new QWidget;
        transition = new AudioPresetTransition(content, load, window.get());
        transition->resize(600, 400);
        // Counts every reveal, so tests can tell whether the hold ended and exactly when.
        transition->setOnReveal([this] { ++reveals; });
        window->show();
        return *transition;
    }
    // The cover's fade-in has run (the pulse keeps running while it holds).
    bool coverUp() {
        return waitFor([this] { return transition->coverValue() >= 1.0; });
    }
    std::shared_ptr<clock::ManualClock> manual = std::make_shared<clock::ManualClock>();
    std::unique_ptr<QWidget> window;
    QWidget* content = nullptr;
    AudioPresetTransition* transition = nullptr;
    int reveals = 0;
};

TEST_F(PresetTransitionTest, QuickLoadStillHoldsTheCoverForTheWholeHold) {
    AudioPresetTransition& t = make(std::nullopt);
    EXPECT_FALSE(t.busy());
    t.setLoad(DspPresetLoad{2, false});
    EXPECT_TRUE(t.busy());
    t.setLoad(std::nullopt); // done before the cover is up
    ASSERT_TRUE(coverUp());
    EXPECT_TRUE(t.busy());
    EXPECT_DOUBLE_EQ(t.coverValue(), 1.0);
    EXPECT_TRUE(t.holding());
    // The hold is 1500 ms on the manual clock: at 1499 ms nothing is revealed, and the last 1 ms
    // triggers the reveal.
    manual->advance(1499ms);
    EXPECT_EQ(reveals, 0);
    manual->advance(1ms);
    EXPECT_EQ(reveals, 1) << "the content current at the reveal is shown";
    // After the reveal the cover fades out in real time, so busy stays true until that animation
    // ends.
    ASSERT_TRUE(waitForAnimations());
    EXPECT_FALSE(t.busy());
}

TEST_F(PresetTransitionTest, AFailureWhileComingUpShowsTheCardOnceUpAndRetryHoldsAgain) {
    AudioPresetTransition& t = make(std::nullopt);
    t.setLoad(DspPresetLoad{2, false});
    // The same preset fails before the cover has finished coming up.
    t.setLoad(DspPresetLoad{2, true});
    EXPECT_EQ(t.errorCard(), nullptr) << "not before the cover is fully up";
    ASSERT_TRUE(coverUp());
    // The card is created only once the cover is up, after pending events are handled.
    QCoreApplication::processEvents();
    ASSERT_NE(t.errorCard(), nullptr);
    EXPECT_FALSE(t.holding());
    // "Повторить": a new attempt of the same preset holds the full time again.
    t.setLoad(DspPresetLoad{2, false});
    EXPECT_EQ(t.errorCard(), nullptr);
    EXPECT_TRUE(t.holding());
    EXPECT_FALSE(t.holdDone());
    t.setLoad(std::nullopt);
    manual->advance(1500ms);
    ASSERT_TRUE(waitForAnimations());
    EXPECT_FALSE(t.busy());
}

TEST_F(PresetTransitionTest, AnotherPresetRetitlesTheCoverAndRestartsTheHold) {
    AudioPresetTransition& t = make(DspPresetLoad{2, false});
    EXPECT_TRUE(t.busy()) << "opened during a load: the cover is up at once";
    EXPECT_DOUBLE_EQ(t.coverValue(), 1.0);
    EXPECT_TRUE(t.holding());
    // Preset 2 is 1000 ms into its hold when preset 3 arrives.
    manual->advance(1000ms);
    t.setLoad(DspPresetLoad{3, false});
    EXPECT_EQ(t.presetNumber(), 3);
    t.setLoad(std::nullopt);
    manual->advance(1000ms);
    // 1000 ms after the switch, the restarted 1500 ms hold still has 500 ms left, although 2000 ms
    // have passed in all.
    EXPECT_EQ(reveals, 0) << "the hold started again for preset 3";
    manual->advance(500ms);
    EXPECT_EQ(reveals, 1);
}

TEST_F(PresetTransitionTest, OpenedAfterAFailedLoadShowsTheCardAndCloseDismissesIt) {
    AudioPresetTransition& t = make(DspPresetLoad{1, true});
    ASSERT_NE(t.errorCard(), nullptr);
    EXPECT_EQ(t.errorCard()->messageLabel()->text(), PresetLoadError::message(false));
    // No connection is made in this test, so retry stays disabled.
    EXPECT_FALSE(t.errorCard()->retryButton()->isEnabled()) << "the link is down";
    t.errorCard()->closeButton()->click();
    // Closing the card clears the load held by the provider.
    EXPECT_EQ(appRef.read(dspPresetLoadProvider).state(), std::nullopt);
    t.setLoad(std::nullopt);
    // The reveal count reaches 1 with no clock advance, because a dismissed card skips the hold.
    EXPECT_EQ(reveals, 1) << "a closed card withdraws without a hold";
    ASSERT_TRUE(waitForAnimations());
    EXPECT_FALSE(t.busy());
}

} // namespace
} // namespace zelvo::testing
