/*
 * Tests for the FM tuner notifier, driven directly. Each test feeds it platform replies as text,
 * moves a manual clock to fire its debounce, watchdog and poll timers, and checks both the model
 * and the exact command strings it sent. The FmTuner fixture owns the clock, the list of sent
 * commands and the notifier, and rebuilds the notifier on demand. The last test reaches the same
 * notifier through a provider container, where it follows the shared connection state instead of a
 * constructor flag.
 */
#include "app/pages/fm_radio/backend/radio_provider.h"

#include "app/driver/connection_state.h"
#include "app/driver/decimal_words.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// Wraps reply text as a message that arrived over USB HID. The length is passed explicitly, so the
// bytes need no terminator.
CommandMsg reply(const std::string& text) {
    return byteToCommandMsg(text.size(), reinterpret_cast<const uint8_t*>(text.data()),
                            ExchangeInterface::usbHid);
}

using Sent = std::vector<std::string>;
// The commands the tuner sends whenever it reloads its whole state: after a tune watchdog fires,
// on connecting, and through the provider. Order matters because the tests compare whole vectors.
const Sent kRefresh = {"7 6", "7 2", "7 4", "7 5", "7 3"};

// A connected tuner on a manual clock that keeps what it sends.
class FmTuner : public ::testing::Test {
protected:
    // Every test starts connected. A test that needs a disconnected tuner rebuilds it with
    // make(false).
    FmTuner() { make(true); }

    // Replaces the notifier but keeps the same clock and sent list. Loops that call this must
    // clear `sent` themselves, and the clock's time carries over.
    void make(bool connected) {
        tuner = std::make_unique<FmRadioModelNotifier>(connected, zelvo::testing::keepingSender(sent), clock);
    }
    void take(const std::string& text) { tuner->receive(reply(text)); }
    const FmRadioModel& model() const { return tuner->state(); }
    // Tunes to `mhz` and lets the platform confirm it.
    void tuneTo(const std::string& mhz) {
        // Dereferences the parse result, so `mhz` must be a valid decimal.
        tuner->setFreqency(*readDecimal(mhz));
        clock.advance(FmRadioModelNotifier::kTuneDebounce);
        take("7 5 " + mhz);
        // Clearing here leaves later assertions seeing only what follows the confirmed tune.
        sent.clear();
    }

    // Declared before `tuner`, so members are destroyed in reverse order and the notifier goes
    // before the clock and list it was given.
    clock::ManualClock clock;
    Sent sent;
    std::unique_ptr<FmRadioModelNotifier> tuner;
};

TEST_F(FmTuner, TuningSnapsToTheGridAndSendsOnlyAfterTheDebounce) {
    struct Case {
        double mhz;
        Sent expected;
    };
    // 99.97 snaps to the nearer 0.05 step, 99.95, and 107.99 rounds up to 108.00. Values outside
    // 87.5–108.0, and NaN, send nothing and leave `tuning` false.
    const std::vector<Case> cases = {
        {99.97, {"7 5=99.95"}}, {107.99, {"7 5=108.00"}},
        {108.03, {}},           {87.4, {}},
        {87.5, {"7 5=87.50"}},  {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        make(true);
        sent.clear();
        tuner->setFreqency(c.mhz);
        // One millisecond short of the debounce nothing has gone out yet.
        clock.advance(FmRadioModelNotifier::kTuneDebounce - 1ms);
        EXPECT_TRUE(sent.empty());
        clock.advance(1ms);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(model().tuning, !c.expected.empty());
    }
}

// Each request restarts the debounce. The command goes out 120 ms after the last step, not the
// first. The two +1 steps of 0.05 take 99.5 to 99.6.
TEST_F(FmTuner, ABurstOfTuningRequestsSendsOneCommandForTheLast) {
    tuner->setFreqency(99.5);
    clock.advance(50ms);
    tuner->stepFrequency(1);
    clock.advance(50ms);
    tuner->stepFrequency(1);
    EXPECT_DOUBLE_EQ(model().requestedFrequency, 99.6);
    clock.advance(119ms);
    EXPECT_TRUE(sent.empty());
    clock.advance(1ms);
    EXPECT_EQ(sent, Sent{"7 5=99.60"});
}

// With no frequency report within the watchdog, the tuner drops the pending request, shows the
// fixed error text and re-reads everything.
TEST_F(FmTuner, AnUnconfirmedTuneShowsTheErrorAndReadsTheStateAgain) {
    tuner->setFreqency(99.97);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    sent.clear();
    clock.advance(FmRadioModelNotifier::kTuneWatchdog - 1ms);
    EXPECT_TRUE(model().tuning);
    clock.advance(1ms);
    EXPECT_FALSE(model().tuning);
    EXPECT_EQ(model().requestedFrequency, 0.0);
    EXPECT_EQ(model().error, "Нет подтверждения настройки. Обновите данные.");
    EXPECT_EQ(sent, kRefresh);

    // The next operation clears the text.
    tuner->radioManualSearchUp();
    EXPECT_EQ(model().error, "");
}

// While an automatic search runs, both search kinds are refused, so only the first command goes
// out. The search is given the longer seek watchdog.
TEST_F(FmTuner, SearchesSendTheirDirectionAndWaitTheirOwnTime) {
    tuner->radioAutoSearchUp();
    EXPECT_TRUE(model().seeking);
    tuner->radioAutoSearchDown(); // refused while seeking
    tuner->radioManualSearchDown();
    EXPECT_EQ(sent, Sent{"7 7=1"});
    clock.advance(FmRadioModelNotifier::kTuneWatchdog);
    EXPECT_TRUE(model().seeking) << "an automatic search may take the whole band";
    clock.advance(FmRadioModelNotifier::kSeekWatchdog - FmRadioModelNotifier::kTuneWatchdog);
    EXPECT_FALSE(model().seeking);
    EXPECT_EQ(model().error, "Нет подтверждения настройки. Обновите данные.");

    sent.clear();
    // A manual search requests no specific frequency (0.0), so any frequency report ends it.
    tuner->radioManualSearchDown();
    EXPECT_TRUE(model().tuning);
    EXPECT_EQ(model().requestedFrequency, 0.0);
    take("7 5 99.90");
    EXPECT_FALSE(model().tuning);
    tuner->radioAutoSearchDown();
    take("7 5 88.70");
    EXPECT_FALSE(model().seeking);
    EXPECT_EQ(sent, (Sent{"7 8=0", "7 7=0"}));

    // Tuning during a search is allowed and takes over.
    tuner->radioAutoSearchUp();
    tuner->setFreqency(88.7);
    EXPECT_TRUE(model().tuning);
    EXPECT_FALSE(model().seeking);
}

// Frequency, quality, RDS and preset all established at 101.30 before the retune.
TEST_F(FmTuner, OnlyTheFrequencyBeingTunedToEndsATuning) {
    tuneTo("101.30");
    take("7 0 0 40 20 5 1 50 0");
    take("7 13 1 0 0 ");
    take("7 3 4 101.30");
    ASSERT_TRUE(model().qualityKnown);
    ASSERT_TRUE(model().rds.received);
    ASSERT_EQ(model().preset, 4);

    tuner->setFreqency(99.5);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    // The measurement is cleared once the debounced tune is sent.
    EXPECT_FALSE(model().qualityKnown) << "a new operation forgets the measurement";
    take("7 0 0 40 20 5 1 50 0");
    take("7 13 1 0 0 ");
    EXPECT_FALSE(model().qualityKnown) << "quality is ignored while tuning";
    EXPECT_FALSE(model().rds.received) << "RDS is ignored while tuning";
    // A report of some other frequency updates `freqency` but does not end the tuning.
    take("7 5 101.3");
    EXPECT_TRUE(model().tuning);
    EXPECT_DOUBLE_EQ(model().freqency, 101.3);
    take("7 5 99.50");
    EXPECT_FALSE(model().tuning);
    EXPECT_DOUBLE_EQ(model().freqency, 99.5);
    EXPECT_EQ(model().preset, 0);
    EXPECT_EQ(model().requestedFrequency, 0.0);
    // Double the watchdog passes with no error, showing that the matching report stopped the
    // timer.
    clock.advance(FmRadioModelNotifier::kTuneWatchdog * 2);
    EXPECT_EQ(model().error, "") << "the confirmation cancels the watchdog";

    // A report of the same frequency keeps the station and its measurements.
    take("7 0 0 40 20 5 1 50 0");
    take("7 3 2 99.50");
    take("7 5 99.50");
    EXPECT_TRUE(model().qualityKnown);
    EXPECT_EQ(model().preset, 2);
}

// Quality measured before the first frequency report survives it. Only a later change of frequency
// clears it.
TEST_F(FmTuner, TheFirstFrequencyReportKeepsQualityAndRds) {
    take("7 0 0 40 20 5 1 50 0");
    take("7 5 99.50");
    EXPECT_TRUE(model().frequencyKnown);
    EXPECT_TRUE(model().qualityKnown);
    take("7 5 100.00");
    EXPECT_FALSE(model().qualityKnown);
}

TEST_F(FmTuner, TuningToTheCurrentFrequencyOnlyOnceItIsKnown) {
    tuner->setFreqency(87.5);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    EXPECT_EQ(sent, Sent{"7 5=87.50"}) << "before the first report the tuner tunes again";
    take("7 5 87.50");
    sent.clear();
    // 87.52 snaps to 87.50, the known current frequency, so nothing is sent.
    tuner->setFreqency(87.52);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    EXPECT_TRUE(sent.empty());

    tuneTo("108.00");
    // Stepping up from 108.00 would leave the band, so it is ignored. The following -2 steps from
    // 108.00 to 107.90.
    tuner->stepFrequency(1);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(model().tuning);
    tuner->stepFrequency(-2);
    clock.advance(FmRadioModelNotifier::kTuneDebounce);
    EXPECT_EQ(sent, Sent{"7 5=107.90"});
}

TEST_F(FmTuner, StationReplies) {
    struct Case {
        const char* reply;
        double freqency;
        int preset;
    };
    // Station replies carry a preset and a frequency. Rejected ones leave the defaults, 87.5 and
    // preset 0. Presets 0–10 are accepted; 11 and -1 are not. Frequency 0, frequencies above 108,
    // trailing tokens and non-numbers are also rejected.
    const std::vector<Case> cases = {
        {"7 3 4 0", 87.5, 0},        {"7 3 4 101.30", 101.3, 4}, {"7 3 11 101.30", 87.5, 0},
        {"7 3 4 101.30 x", 87.5, 0}, {"7 3 4 108.1", 87.5, 0},   {"7 3 -1 101.30", 87.5, 0},
        {"7 3 0 99.90", 99.9, 0},    {"7 3 x 101.30", 87.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        make(true);
        take(c.reply);
        EXPECT_DOUBLE_EQ(model().freqency, c.freqency);
        EXPECT_EQ(model().preset, c.preset);
    }
    // While tuning to another frequency the station report changes nothing.
    make(true);
    tuner->setFreqency(99.5);
    take("7 3 4 101.30");
    EXPECT_EQ(model().preset, 0);
    EXPECT_TRUE(model().tuning);
}

TEST_F(FmTuner, StoredStationReplies) {
    // Slots are numbered from 1, so slot n lives at index n-1.
    const auto slot = [this](int n) { return model().presetList[static_cast<size_t>(n - 1)]; };
    // Builds a named reply whose length field equals the name's `size()`, which counts bytes.
    const auto named = [this](const std::string& head, const std::string& name) {
        take(head + " " + std::to_string(name.size()) + " " + name);
    };
    named("7 4 2 101.30", "Радио 7");
    EXPECT_EQ(slot(2), (FmPreset{101.3, "Радио 7"}));
    take("7 4 2 101.30");
    EXPECT_EQ(slot(2), (FmPreset{101.3, "Радио 7"})) << "the same frequency keeps its name";
    take("7 4 2 101.40");
    EXPECT_EQ(slot(2), (FmPreset{101.4, ""}));
    named("7 4 2 101.40", "Rock");
    // Frequency 0 empties the slot and drops its name.
    take("7 4 2 0");
    EXPECT_EQ(slot(2), (FmPreset{0.0, ""}));
    named("7 4 10 88.00", "");
    EXPECT_EQ(slot(10), (FmPreset{88.0, ""}));

    // None of these malformed replies may touch any slot.
    const FmPresetList before = model().presetList;
    for (const char* bad : {"7 4 0 101.30", "7 4 11 101.30", "7 4 3 87.40", "7 4 3 x", "7 4 3 101.30 5 Rock",
                            "7 4 3 101.30 9 123456789", "7 4 3", "7 4 3 nan"})
        take(bad);
    EXPECT_EQ(model().presetList, before);
}

// The fields after the status go to rssi, snr, mult, stereo, stereoBlend and freqOff in that
// order.
TEST_F(FmTuner, QualitySettingsAndModuleReplies) {
    take("7 0 0 40 20 5 1 50 -3");
    EXPECT_TRUE(model().qualityKnown);
    EXPECT_EQ((std::vector<int>{model().rssi, model().snr, model().mult, model().stereo, model().stereoBlend,
                                model().freqOff}),
              (std::vector<int>{40, 20, 5, 1, 50, -3}));
    // Status 1 marks the quality unknown without clearing the stored numbers.
    take("7 0 1");
    EXPECT_FALSE(model().qualityKnown);
    EXPECT_EQ(model().rssi, 40) << "the values stay";
    for (const char* bad :
         {"7 0 0 300 20 5 1 50 0", "7 0 0 40 128 5 1 50 0", "7 0 0 40 20 5 2 50 0", "7 0 0 40 20 5 1 50 128",
          "7 0 0 40 20 5 1 50", "7 0 0 40 20 5 1 50 0 x", "7 0 2 40 20 5 1 50 0", "7 0 1 0"})
        take(bad);
    EXPECT_FALSE(model().qualityKnown);

    // Spacing 20 is accepted. 15 is rejected, as are short replies and non-numbers.
    take("7 2 0 20 0 0 0 0 0");
    EXPECT_EQ(model().spacing, 20);
    for (const char* bad : {"7 2 0 15 0 0 0 0 0", "7 2 0 5 0", "7 2 0 5 0 0 0 0 x"})
        take(bad);
    EXPECT_EQ(model().spacing, 20);

    // Module 3, wrong field counts, a non-number and a wrong leading number are all ignored.
    for (const char* bad : {"7 6 3 0", "7 6 1", "7 6 1 0 0", "7 6 1 x", "8 6 1 0", "7 x 1 0"})
        take(bad);
    EXPECT_EQ(model().module, kFmModuleUnknown);
    take("7 6 2 0");
    EXPECT_EQ(model().module, 2);
}

TEST_F(FmTuner, NoModuleRefusesEveryOperationUntilReset) {
    // Polling repeats the module query each period while the module is unreported.
    tuner->startMonitoring();
    sent.clear();
    clock.advance(FmRadioModelNotifier::kPollPeriod * 2);
    EXPECT_EQ(sent, (Sent{"7 6", "7 6"})) << "the module is asked for until it is reported";

    take("7 4 1 99.90");
    tuner->setFreqency(101.0);
    take("7 6 0 0");
    // A report of no module resets the model to defaults, keeping only the module value. The
    // stored slot and the pending tune are dropped.
    EXPECT_EQ(model(), FmRadioModel{}.copyWith({.module = kFmModuleNone}));
    sent.clear();
    tuner->setFreqency(99.0);
    tuner->stepFrequency(1);
    tuner->radioAutoSearchUp();
    tuner->radioManualSearchDown();
    tuner->selectPreset(1);
    tuner->savePreset(1);
    // With no module, all operations are refused and the polling stops too.
    clock.advance(FmRadioModelNotifier::kPollPeriod * 2);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(model().tuning);

    // reset() returns the module to unknown, which allows commands again.
    tuner->reset();
    EXPECT_EQ(model().module, kFmModuleUnknown);
    tuner->radioManualSearchUp();
    EXPECT_EQ(sent, Sent{"7 8=1"}) << "an unreported module allows tuning";
}

TEST_F(FmTuner, StationRecallAndStore) {
    take("7 4 3 101.30");
    tuner->selectPreset(2); // a free slot
    tuner->savePreset(1);   // no frequency known yet
    tuner->selectPreset(3);
    EXPECT_TRUE(model().tuning);
    EXPECT_DOUBLE_EQ(model().requestedFrequency, 101.3);
    take("7 3 3 101.30");
    EXPECT_EQ(model().preset, 3);
    // Slots 11 and 0 are refused. Slot 10 stores the current frequency.
    tuner->savePreset(11);
    tuner->savePreset(0);
    tuner->savePreset(10);
    tuner->radioAutoSearchUp();
    tuner->selectPreset(3); // while seeking
    tuner->savePreset(4);   // while seeking
    EXPECT_EQ(sent, (Sent{"7 3=3", "7 9=10", "7 7=1"}));
}

TEST_F(FmTuner, ADeletedStationAsksForTheListAgain) {
    // Only a well-formed deletion notice triggers a re-read of the stored list. The other three
    // replies send nothing.
    take("7 11 3");
    take("7 11 x");
    take("7 1 5");
    take("7 12 0 0");
    EXPECT_EQ(sent, Sent{"7 4"});
}

TEST_F(FmTuner, WhileDisconnectedNothingIsSentAndRepliesAreIgnored) {
    make(false);
    tuner->startMonitoring();
    tuner->setFreqency(99.0);
    tuner->radioAutoSearchUp();
    take("7 5 99.00");
    clock.advance(FmRadioModelNotifier::kPollPeriod);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(model().frequencyKnown);

    // Connecting triggers the full reload.
    tuner->setConnected(true);
    EXPECT_EQ(sent, kRefresh);
}

TEST(FmTunerEquality, ComparesFrequenciesToTheHundredth) {
    EXPECT_TRUE(FmRadioModelNotifier::checkEquality(101.3, 101.30000001));
    // A difference of 0.005 compares equal, while 0.01 does not.
    EXPECT_TRUE(FmRadioModelNotifier::checkEquality(99.995, 100.0));
    EXPECT_FALSE(FmRadioModelNotifier::checkEquality(101.3, 101.31));
}

TEST(FmRadioProvider, FollowsTheLinkAndSendsThroughTheGivenSender) {
    auto clock = std::make_shared<clock::ManualClock>();
    Sent sent;
    // The container supplies the manual clock and the recording sender in place of the real ones.
    state::ProviderContainer container({
        state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock),
        zelvo::testing::senderOverride(zelvo::testing::keepingSender(sent)),
    });
    FmRadioModelNotifier& tuner = container.read(fmRadioPrdr);
    EXPECT_FALSE(tuner.connected());
    tuner.startMonitoring();
    tuner.receive(reply("7 5 99.00"));
    EXPECT_FALSE(tuner.state().frequencyKnown);

    ConnectionNotifier& connection = container.read(connectionState);
    // Setting the shared status to connected is enough for the tuner to connect and reload.
    connection.copyWith({.generalStatus = WorkState::connected});
    EXPECT_TRUE(tuner.connected());
    EXPECT_EQ(sent, kRefresh);
    tuner.receive(reply("7 5 99.00"));
    EXPECT_TRUE(tuner.state().frequencyKnown);
    clock->advance(FmRadioModelNotifier::kPollPeriod);
    // The module is still unreported, so the poll sends its query.
    EXPECT_EQ(sent.back(), "7 6");

    // Disconnecting returns the model to its defaults.
    connection.copyWith({.generalStatus = WorkState::disconnected});
    EXPECT_FALSE(tuner.connected());
    EXPECT_EQ(tuner.state(), FmRadioModel{});
}

} // namespace
