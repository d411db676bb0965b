/*
 * Runs the FM tuner notifier against the simulated platform that FmPlatformFixture provides,
 * checking complete exchanges rather than single replies. Each test connects, starts monitoring
 * and then polls the model with waitFor, because platform replies arrive asynchronously. Timers
 * such as the tune debounce and the tune watchdog fire only when the fixture's clock is advanced,
 * so each test controls exactly when a tune is sent and when it times out.
 */
#include "app/pages/fm_radio/backend/radio_provider.h"

#include "tests/app/pages/fm_radio/backend/fm_platform_fixture.h"

using namespace zelvo;
using namespace zelvo::testing;

namespace {

class FmTunerOnPlatform : public FmPlatformFixture {
protected:
    FmRadioModelNotifier& tuner() { return appRef.read(fmRadioPrdr); }
    const FmRadioModel& model() { return tuner().state(); }
};

TEST_F(FmTunerOnPlatform, ATuneIsConfirmedAndQualityAndRdsFollow) {
    connectByHand();
    tuner().startMonitoring();
    // Waits for both the module and the frequency before tuning, because a tune depends on the
    // tuner's known state.
    ASSERT_TRUE(waitFor([&] { return model().module == 2 && model().frequencyKnown; }));
    ASSERT_TRUE(waitFor([&] { return model().presetList[2].name == "Европа+"; }));
    EXPECT_EQ(model().presetList[2].frequency, 99.5);
    EXPECT_EQ(model().presetList[9], FmPreset{});

    // The request is 99.52, but the model later holds 99.5: it takes the frequency the platform
    // confirms, not the one asked for.
    tuner().setFreqency(99.52);
    EXPECT_TRUE(model().tuning);
    // tuning is set at once, but the command goes out only when kTuneDebounce has elapsed on the
    // manual clock.
    clock->advance(FmRadioModelNotifier::kTuneDebounce);
    ASSERT_TRUE(waitFor([&] { return !model().tuning; }));
    EXPECT_EQ(model().freqency, 99.5);
    EXPECT_EQ(model().preset, 0) << "the frequency changed";
    EXPECT_EQ(model().error, "");
    ASSERT_TRUE(waitFor([&] { return model().qualityKnown && model().rds.radioTextReady; }));
    EXPECT_EQ(model().rssi, 72);
    EXPECT_EQ(model().rds.ps, "Европа+");
    EXPECT_EQ(model().rds.radioText, "Новости каждый час");

    tuner().selectPreset(1);
    ASSERT_TRUE(waitFor([&] { return !model().tuning; }));
    EXPECT_EQ(model().freqency, 88.7);
    EXPECT_EQ(model().preset, 1);
    ASSERT_TRUE(waitFor([&] { return model().rds.ps == "Ретро"; }));

    tuner().radioAutoSearchUp();
    ASSERT_TRUE(waitFor([&] { return !model().seeking; }));
    EXPECT_EQ(model().freqency, 91.6);
}

TEST_F(FmTunerOnPlatform, AnUnconfirmedTuneRunsIntoTheWatchdog) {
    connectByHand();
    radio([](sim::SimFmRadio& r) { r.confirmTunes = false; });
    tuner().startMonitoring();
    ASSERT_TRUE(waitFor([&] { return model().frequencyKnown; }));
    tuner().setFreqency(99.97);
    clock->advance(FmRadioModelNotifier::kTuneDebounce);
    // The request of 99.97 goes out as 99.95, so the value is moved onto the tuner's grid before
    // sending.
    ASSERT_TRUE(waitFor([&] { return platformGot("7 5=99.95"); }));
    // With confirmTunes off, no confirmation arrives. Advancing by the watchdog period sets the
    // error and starts a refresh that reads the frequency back.
    clock->advance(FmRadioModelNotifier::kTuneWatchdog);
    EXPECT_EQ(model().error, "Нет подтверждения настройки. Обновите данные.");
    ASSERT_TRUE(waitFor([&] { return model().freqency == 99.95; })) << "the refresh reads the frequency";
}

TEST_F(FmTunerOnPlatform, APlatformWithoutRadioRefusesTuning) {
    // Module 0 is set before connecting, so the very first report already shows that no radio is
    // present.
    radio([](sim::SimFmRadio& r) { r.module = 0; });
    connectByHand();
    tuner().startMonitoring();
    ASSERT_TRUE(waitFor([&] { return model().module == 0; }));
    tuner().setFreqency(101.3);
    clock->advance(FmRadioModelNotifier::kTuneDebounce);
    // With module 0, the tune never enters the tuning state, even after the debounce.
    EXPECT_FALSE(model().tuning);
}

} // namespace
