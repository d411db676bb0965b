/*
 * Checks how incoming section-4 texts change the per-output filter, settings, output and grouping
 * models. DspFilterTypeTest covers labels and predicates across every type code. SoundReceiverTest
 * feeds texts through the fixture's receive and reads one soundEqProvider per output. It checks
 * the defaults, accepted replies and dropped malformed ones. It also checks reset behaviour,
 * commands that have no handler, and grouping flags. A seeded run of random messages then checks
 * that each model stays within its ranges.
 */
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_parts.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zelvo::testing {
namespace {

TEST(DspFilterTypeTest, LabelsAndPredicates) {
    EXPECT_EQ(filterTypeLabel(DspFilterType::off), "Off");
    EXPECT_EQ(filterTypeLabel(DspFilterType::butterworthLowPass), "butterworthLowPass");
    EXPECT_EQ(filterTypeLabel(DspFilterType::linkwitzRileyHighPass), "Linkwitz–Riley HP");
    EXPECT_EQ(filterTypeLabel(DspFilterType::bandStop), "Band Stop");
    int withQ = 0, linkwitz = 0;
    for (int code = 0; code < kDspFilterTypeCount; ++code) {
        withQ += filterUsesQ(static_cast<DspFilterType>(code));
        linkwitz += isLinkwitzRiley(static_cast<DspFilterType>(code));
    }
    EXPECT_EQ(withQ, 5);
    EXPECT_EQ(linkwitz, 2);
    EXPECT_FALSE(dspFilterTypeFromCode(16));
}

class SoundReceiverTest : public SoundFixture {
protected:
    const DspFilterModel& filters(int output) {
        return appRef.read(soundEqProvider[static_cast<size_t>(output)]).state();
    }
};

TEST_F(SoundReceiverTest, EachOutputStartsAtTheDefaultsWithItsIdentity) {
    const auto& m = filters(5);
    EXPECT_EQ(m.outputIndex, 5);
    EXPECT_EQ(m.pairOutput, 4);
    // Channel names count from 1, so output 5 is "Channel 6".
    EXPECT_EQ(m.channelName, "Channel 6");
    EXPECT_EQ(m.groupName, "Rear");
    EXPECT_EQ(filters(13).groupId, GroupId::spdif);
    EXPECT_EQ(m.eq.size(), 15u);
    // Band 14 is the last of the 15 default bands.
    EXPECT_EQ(m.eq[14], (DspFilter{18000, 2.5, 0.0, DspFilterType::peak, 0, true}));
    EXPECT_EQ(m.hiPass, (DspFilter{70, 0.71, 0.0, DspFilterType::butterworthHighPass, 2, false}));
    EXPECT_EQ(m.lowPass.frequency, 5000);
    EXPECT_TRUE(m.bypass);
}

TEST_F(SoundReceiverTest, FilterRepliesReachTheirOutput) {
    // "0" sets bypass, and a word that is not a number, such as x, clears it.
    receive("4 19 3 0");
    EXPECT_TRUE(filters(3).bypass) << "wire 0: the equaliser is active";
    receive("4 19 3 x");
    EXPECT_FALSE(filters(3).bypass);
    receive("4 20 0 2 1 5 80 4 0.71");
    EXPECT_EQ(filters(0).hiPass, (DspFilter{80, 0.71, 0.0, DspFilterType::butterworthHighPass, 4, true}));
    receive("4 20 0 1 1 13 3000 8 0.5");
    EXPECT_EQ(filters(0).lowPass.type, DspFilterType::linkwitzRileyLowPass);
    // A band reply also moves currentControl to the band it names, here 14.
    receive("4 18 1 14 1 1 -3.50 18000 2.50");
    EXPECT_EQ(filters(1).eq[14], (DspFilter{18000, 2.5, -3.5, DspFilterType::peak, 2, true}));
    EXPECT_EQ(filters(1).currentControl, 14);
    receive("4 13 2 -4.25");
    EXPECT_DOUBLE_EQ(filters(2).gain, -4.25);
}

TEST_F(SoundReceiverTest, UnusableFilterRepliesAreDropped) {
    const std::string dropped[] = {
        "4 18 1 15 1 1 -3.50 18000 2.50",  // band 15
        "4 18 1 3 1 16 0 100 1",           // type code
        "4 18 1 3 1 1 nan 100 1",          // gain not finite
        "4 18 1 3 1 1 0 100 inf",          // Q not finite
        "4 18 1 3 1 1 0 0 1",              // frequency below 1 Hz
        "4 18 1 3 1 1 0 24001 1",          // above 24 kHz
        "4 18 1 3 1 1 0 100",              // short
        "4 18 14 3 1 1 0 100 1",           // output 14
        "4 18 x 3 1 1 0 100 1",            // output not a number
        "4 20 1 0 1 5 80 2147483647 0.71", // order beyond the cascade
        "4 20 1 0 1 5 80 9 0.71",          //
        "4 20 1 0 1 5 80 -1 0.71",         //
        "4 20 1 0 1 5 80 2 NaN",           //
        "4 13 1 inf",                      //
        "4 13 1",                          //
    };
    // The whole record of output 1 is compared after each text, so one accepted text would also
    // show up against every text after it.
    const auto before = appRef.read(soundEqProvider[1]).record();
    for (const auto& text : dropped) {
        receive(text);
        EXPECT_EQ(appRef.read(soundEqProvider[1]).record(), before) << text;
    }
}

TEST_F(SoundReceiverTest, ResetReturnsFiltersToDefaultsAndKeepsVisibility) {
    auto& eq = appRef.read(soundEqProvider[4]);
    eq.replace(eq.state().copyWith({.visibility = true}));
    receiveAll({"4 18 4 2 1 3 6 300 1", "4 20 4 0 1 5 120 4 0.71", "4 13 4 3", "4 19 4 1"});
    sound.setDefault();
    EXPECT_EQ(eq.state().eq, defaultEqualizer());
    EXPECT_EQ(eq.state().hiPass.frequency, 70);
    EXPECT_TRUE(eq.state().bypass);
    EXPECT_EQ(eq.state().gain, 0.0);
    EXPECT_TRUE(eq.state().visibility);
    EXPECT_EQ(eq.state().currentControl, 2) << "the selected band stays";
    // defaultAll takes the high-pass frequency to use, here 100 instead of the default 70.
    eq.defaultAll(100);
    EXPECT_EQ(eq.state().hiPass.frequency, 100);
}

TEST_F(SoundReceiverTest, CommandsWithoutHandlerChangeNothingAndGroupingFlagsFollow14) {
    auto& grouping = appRef.read(deviceSoundPrdr);
    const auto settings = appRef.read(soundSettingsPrdr).record();
    const auto outputs = appRef.read(audioOutPdr).record();
    for (auto text :
         {"4 1 2 3", "4 12 1 x", "4 15 0 1", "4 22 0 a", "4 23 1 1", "4 28 1", "4 29 1", "4 11 1"})
        receive(text);
    EXPECT_EQ(appRef.read(soundSettingsPrdr).record(), settings);
    EXPECT_EQ(appRef.read(audioOutPdr).record(), outputs);

    // The grouping flag follows the same rule as bypass: "0" clears it and any other word sets it.
    receive("4 14 3 0");
    EXPECT_FALSE(grouping.state().grouped[3]);
    receive("4 14 3 abc");
    EXPECT_TRUE(grouping.state().grouped[3]);
    // These cases are output 8 (past the eight flags), a missing value and an output that is not a
    // number. All three are ignored, so every flag stays true.
    for (auto text : {"4 14 8 0", "4 14 3", "4 14 x 0"})
        receive(text);
    EXPECT_EQ(grouping.state().grouped, std::vector<bool>(8, true));
    // With false, only flag 6 starts set.
    grouping.resetSnapshotDefaults(false);
    EXPECT_EQ(grouping.state().grouped,
              (std::vector<bool>{false, false, false, false, false, false, true, false}));
    sound.setDefault();
    EXPECT_FALSE(grouping.state().grouped[0]) << "a reset leaves the grouping flags";
}

// Random section-4 messages, bounded and seeded: nothing crashes and every
// model stays inside its documented ranges.
TEST_F(SoundReceiverTest, RandomMessagesKeepEveryModelInItsRanges) {
    // A fixed seed makes every run send the same 20000 messages, so any failure can be reproduced.
    std::mt19937 random(20261214);
    const std::vector<std::string> pieces = {
        "0",      "1",    "2",     "3",  "7",   "14",    "15",         "35",
        "44",     "255",  "-1",    "60", "61",  "24000", "nan",        "inf",
        "1e9",    "0x10", "x",     "",   "2.5", "-3.5",  "2147483647", "99999999999999999999",
        "Группа", "\t",   "30.004"};
    const int commands[] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 13, 14, 16, 17, 18, 19, 20, 21, 24, 35, 44, 99};
    for (int n = 0; n < 20000; ++n) {
        // The command list mixes handled and unhandled commands. Each is followed by 0 to 8 words
        // drawn from numbers past every range, nan, inf, hex, an empty word, a tab and non-ASCII
        // text.
        std::string text = "4 " + std::to_string(commands[random() % std::size(commands)]);
        const int words = static_cast<int>(random() % 9);
        for (int w = 0; w < words; ++w)
            text += " " + pieces[random() % pieces.size()];
        receive(text);
    }
    const auto& out = appRef.read(audioOutPdr).state();
    // Volume entries are keyed by register, which must stay in 0 to 247; each volume must stay in
    // 0 to 60.
    for (const auto& [reg, param] : *out.volume) {
        EXPECT_TRUE(reg >= 0 && reg < 248);
        EXPECT_TRUE(param.volume >= 0 && param.volume <= 60);
    }
    for (int o = 0; o < 14; ++o) {
        EXPECT_TRUE(out.delay[o] >= 0 && out.delay[o] <= 30) << o;
        EXPECT_TRUE(out.group[o] >= 0 && out.group[o] <= 7) << o;
        const auto& f = appRef.read(soundEqProvider[static_cast<size_t>(o)]).state();
        ASSERT_EQ(f.eq.size(), 15u);
        for (const auto* stage : {&f.hiPass, &f.lowPass}) {
            EXPECT_TRUE(stage->order >= 0 && stage->order <= 8);
            EXPECT_TRUE(stage->frequency >= 1 && stage->frequency <= 24000);
            EXPECT_TRUE(std::isfinite(stage->q));
        }
        for (const auto& band : f.eq)
            EXPECT_TRUE(std::isfinite(band.gain) && std::isfinite(band.q) && band.frequency >= 1);
        EXPECT_TRUE(std::isfinite(f.gain));
    }
    EXPECT_EQ(appRef.read(soundSettingsPrdr).state().values.size(), 36u);
    for (const auto& l : appRef.read(audioEffectsPdr).state().sources)
        EXPECT_TRUE(l.freqL >= 0 && l.freqL <= 32767 && l.freqH >= 0 && l.freqH <= 32767);
    EXPECT_EQ(appRef.read(deviceSoundPrdr).state().grouped.size(), 8u);
}

} // namespace
} // namespace zelvo::testing
