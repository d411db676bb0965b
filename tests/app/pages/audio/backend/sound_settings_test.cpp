/*
 * Covers the 36-entry settings list, the source choice, per-source loudness and the level
 * detector's throttled publication. SoundFixture's receive feeds platform texts. What the app
 * writes back is collected in sent and emptied by takeSent. Time moves only when the fixture's
 * clock is advanced, which makes the level detector's folding timing exact.
 */
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

class SoundSettingsTest : public SoundFixture {
protected:
    SoundSettingsNotifier& settings() { return appRef.read(soundSettingsPrdr); }
    const std::vector<int>& values() { return settings().state().values; }
    AudioEffectsNotifier& effects() { return appRef.read(audioEffectsPdr); }
    DspSourceNotifier& source() { return appRef.read(deviceSourcePrdr); }
};

TEST_F(SoundSettingsTest, DefaultsMirrorThePlatformAtStart) {
    // Every entry defaults to 1 except those set just below.
    std::vector<int> expected(36, 1);
    expected[0] = expected[1] = expected[3] = expected[5] = expected[32] = 0;
    expected[2] = 2;
    expected[33] = 20;
    expected[34] = 60;
    expected[35] = 70;
    EXPECT_EQ(values(), expected);
}

TEST_F(SoundSettingsTest, SettingRepliesStoreAnyIntegerInsideTheList) {
    struct Case {
        const char* text;
        int index;
        int expected;
    } cases[] = {
        {"4 2 2 -5", 2, -5}, {"4 2 33 7", 33, 7}, {"4 2 35 0x10", 35, 16}, {"4 2 40 1", 35, 16},
        {"4 2 -1 1", 0, 0},  {"4 2 4", 4, 1},     {"4 2 4 x", 4, 1},       {"4 2 3 9 extra", 3, 9},
    };
    for (const auto& c : cases) {
        receive(c.text);
        EXPECT_EQ(values()[static_cast<size_t>(c.index)], c.expected) << c.text;
    }
    EXPECT_EQ(values().size(), 36u);
    // Setting replies only store values; they never send anything back.
    EXPECT_TRUE(sent.empty());
}

TEST_F(SoundSettingsTest, SwitchesToggleAndTellThePlatform) {
    receive("4 2 2 -5");
    // A stored -5 reads as loudness off.
    EXPECT_FALSE(settings().state().loudnessOn());
    settings().setLoudness();
    settings().setLoudness();
    receive("4 2 32 7");
    settings().setLevelDetector();
    settings().setLevelDetector();
    // From -5, the first toggle sends 2 and the second sends 1, which is also the value stored
    // afterwards. From 7, the level detector goes to 0 and then back to 1.
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 2=2 2", "4 2=2 1", "4 2=32 0", "4 2=32 1"}));
    EXPECT_EQ(values()[2], 1);
    EXPECT_TRUE(settings().state().levelDetectorOn());
}

TEST_F(SoundSettingsTest, ActivePresetIsLocalAndRangeChecked) {
    int told = 0;
    auto sub = settings().listen([&](const SoundSettingsModel&) { ++told; });
    // The duplicate 2 is not a change, and 4 and -1 are out of range, so only 2 and 0 notify, and
    // the preset ends back at 0.
    for (int n : {2, 2, 4, -1, 0})
        settings().setActivePreset(n);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(values()[1], 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SoundSettingsTest, SourceRepliesAndUserChoice) {
    // Source word 3 is fmRadio.
    receive("4 6 3");
    EXPECT_EQ(source().state().source, DspSource::fmRadio);
    for (auto text : {"4 6 9", "4 6 -1", "4 6"})
        receive(text);
    // Words 9 and -1 are ignored, and the bare "4 6" sets usb.
    EXPECT_EQ(source().state().source, DspSource::usb) << "a missing value word reads as usb";
    receive("4 6 9");
    EXPECT_EQ(source().state().source, DspSource::usb);
    source().updateUi(DspSource::fmRadio);
    source().updateUi(DspSource::fmRadio);
    // The second identical choice sends nothing.
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 6=3"});
    EXPECT_EQ(dspSourceLabel(DspSource::microphone), "MIC");
}

TEST_F(SoundSettingsTest, LoudnessEditIsLimitedAndSentOnlyOnChange) {
    Loundess value;
    value.freqH = 25000;
    effects().loudness(DspSource::usb, value, LoudnessParram::freqHP);
    effects().loudness(DspSource::usb, value, LoudnessParram::freqHP);
    EXPECT_EQ(effects().state().sources[0].freqH, 20000);
    // Only the named parameter is taken from the value.
    value.lvlL = -4;
    value.freqL = 99;
    // spdif is source index 4. Only lvlL is taken, clamped from -4 to 0, while freqL 99 is
    // ignored.
    effects().loudness(DspSource::spdif, value, LoudnessParram::lvlLP);
    EXPECT_EQ(effects().state().sources[4], (Loundess{15, 0, 14000, 50}));
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 4=0 2 20000", "4 4=4 1 0"}));

    // A reset sends one text per parameter of source 1, carrying the defaults 15, 50, 14000 and
    // 50.
    effects().resetSource(DspSource::bluetooth);
    EXPECT_EQ(takeSent(),
              (std::vector<std::string>{"4 4=1 0 15", "4 4=1 1 50", "4 4=1 2 14000", "4 4=1 3 50"}));
}

TEST_F(SoundSettingsTest, LoudnessRepliesTakeTheReceivedValues) {
    // Replies are stored as received, without the clamping that UI edits get.
    receive("4 4 1 70 50 14000 50");
    EXPECT_EQ(effects().state().sources[1].freqL, 70) << "outside the edit range, accepted";
    for (auto text :
         {"4 4 1 15 50 14000", "4 4 6 15 50 14000 50", "4 4 1 15 50 40000 50", "4 4 1 15 -1 14000 50"})
        receive(text);
    EXPECT_EQ(effects().state().sources[1], (Loundess{70, 50, 14000, 50}));
    EXPECT_EQ(effects().state().sources[0], Loundess{});
}

TEST_F(SoundSettingsTest, ResetPutsSettingsSourceAndLoudnessBack) {
    receiveAll({"4 2 2 1", "4 6 2", "4 4 2 20 1 9000 2"});
    sound.setDefault();
    EXPECT_EQ(values(), SoundSettingsModel::defaults());
    EXPECT_EQ(source().state().source, DspSource::usb);
    EXPECT_EQ(effects().state(), AudioEffectsModel{});
}

class LevelDetectorTest : public SoundFixture {
protected:
    LevelDetectorModelNotifier& levels() { return appRef.read(levelDetectorPrdr); }
    // The text starts with "4 0 ", is padded with fill up to kLevelBytes, and has one byte set to
    // value. Positions count from the start of the text, prefix included.
    std::string frame(uint8_t fill, size_t at, uint8_t value) {
        std::string text = "4 0 ";
        text.resize(kLevelBytes, static_cast<char>(fill));
        text[at] = static_cast<char>(value);
        return text;
    }
};

TEST_F(LevelDetectorTest, MessagesCloserThanThePeriodFoldIntoOnePublicationWithPeaks) {
    std::vector<LevelDetectorModel> published;
    auto sub = levels().listen([&](const LevelDetectorModel& m) { published.push_back(m); });

    receive(frame(10, 20, 200));
    clock->advance(10ms);
    receive(frame(30, 21, 250));
    clock->advance(10ms);
    receive(frame(20, 22, 5));
    ASSERT_EQ(published.size(), 1u) << "the first message goes out at once";
    EXPECT_EQ(published[0].levels[20], 200);

    clock->advance(13ms);
    ASSERT_EQ(published.size(), 2u);
    const auto& second = published[1];
    EXPECT_EQ(second.sequence, 2);
    EXPECT_EQ(second.levels[21], 20) << "levels are the latest message";
    EXPECT_EQ(second.levels[22], 5);
    // Peaks are the maximum over the folded messages: index 21 keeps 250 from the second message,
    // and index 20 is 30 rather than the 200 that was already published.
    EXPECT_EQ(second.peaks[21], 250) << "peaks cover the second and the third message";
    EXPECT_EQ(second.peaks[20], 30) << "not the first, already published";
    EXPECT_EQ(second.peaks[30], 30);

    // A whole period with no messages publishes nothing and stops the timer, so the next message
    // goes out at once.
    clock->advance(33ms);
    EXPECT_EQ(published.size(), 2u);
    EXPECT_FALSE(levels().publishing()) << "idle without messages";
    receive(frame(1, 8, 9));
    EXPECT_EQ(published.size(), 3u) << "after a pause the next message is published at once";
}

TEST_F(LevelDetectorTest, BufferTakesAtMostItsOwnLengthAndKeepsTheRest) {
    auto& buffer = appRef.read(levlDetectorData);
    // A 200-byte text fills the buffer up to its own length.
    receive(std::string(200, '\x7f'));
    EXPECT_EQ(buffer.bytes[49], 0x7f);
    receive("4 0 \x01");
    EXPECT_EQ(buffer.bytes[4], 1);
    EXPECT_EQ(buffer.bytes[5], 0x7f) << "bytes past a short message keep their values";
    // The whole text, command word included, lands in the buffer, so byte 2 holds 'x'.
    receive("4 x 9");
    EXPECT_EQ(buffer.bytes[2], 'x') << "a command word that is not a number reads as command 0";
}

TEST_F(LevelDetectorTest, PeakAtFallsBackToLevelsThenZero) {
    appRef.read(levlDetectorData).bytes[5] = 77;
    EXPECT_EQ(levels().state().peakAt(5), 77) << "the initial model holds the buffer at creation";
    // Positions 60 and -1 are out of range and read as 0.
    EXPECT_EQ(levels().state().peakAt(60), 0);
    EXPECT_EQ(levels().state().peakAt(-1), 0);
}

} // namespace
} // namespace zelvo::testing
