/*
 * Exercises the output model notifier through platform replies and direct calls, checking its
 * model and the commands it sends. Volumes sit in a register table whose entries hold an index, a
 * level, a saved level and a mute flag; delays, phases, groups and names are per-output arrays.
 * Edits are clamped or refused by range, and group-wide volume and delay edits move every member.
 * Group lists are accepted or discarded whole, and snapshot starts and resets rebuild chosen parts
 * of the model.
 */
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

class AudioOutTest : public SoundFixture {
protected:
    AudioOutModelNotifier& out() { return appRef.read(audioOutPdr); }
    const AudioOutModel& model() { return out().state(); }
    AudioOutParam param(int reg) { return *model().entry(reg); }
    void setDelays(std::initializer_list<std::pair<int, const char*>> delays) {
        for (auto [output, ms] : delays)
            receive("4 21 " + std::to_string(output) + " " + ms);
    }
    void receive(const std::string& text) { SoundFixture::receive(text); }
    void receiveList(std::initializer_list<std::string> texts) {
        for (const auto& t : texts)
            receive(t);
    }
    // Entry 1 of the sound settings is the active preset; a sent delay edit sets it to 0.
    int activePreset() { return appRef.read(soundSettingsPrdr).state().values[1]; }
};

// Defaults are 0 or 60 by register, except register 0 at 20. The default table holds 17 entries,
// and their index field differs from the register number.
TEST_F(AudioOutTest, RegisterDefaultsFollowTheBlockPattern) {
    struct Case {
        int reg, value;
    } cases[] = {{0, 20},  {5, 0},  {10, 60}, {14, 0},  {15, 60}, {26, 0},   {28, 60},  {49, 60},
                 {50, 60}, {51, 0}, {64, 0},  {65, 60}, {100, 0}, {217, 60}, {218, 60}, {247, 60}};
    for (auto c : cases)
        EXPECT_EQ(registerDefault(c.reg), c.value) << c.reg;
    EXPECT_EQ(model().volume->size(), 17u);
    EXPECT_EQ(param(0), (AudioOutParam{14, 20, 0, false}));
    EXPECT_EQ(param(32).index, 16);
    EXPECT_EQ(param(49).index, 13);
}

// Levels are clamped to 0..60 before sending, so 75 becomes 60 and -3 becomes 0. Registers 300 and
// -1 are refused and nothing is sent.
TEST_F(AudioOutTest, VolumeEditsAreLimitedAndSent) {
    out().setVolumeOnDevice(0, 75);
    out().setVolumeOnDevice(31, -3);
    out().setVolumeOnDevice(300, 10);
    out().setVolumeOnDevice(-1, 10);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 3=0 60", "4 3=31 0"}));
    EXPECT_EQ(param(0).volume, 60);
    EXPECT_EQ(param(31).savedVolume, 60) << "the level before the change";
}

// Mute sends 0 and saves the level, and unmute sends the saved level. An echoed 0 keeps the mute;
// a nonzero level from the platform clears both the mute and the saved level.
TEST_F(AudioOutTest, MuteKeepsTheLevelToRestore) {
    out().setVolumeOnDevice(30, 42);
    sent.clear();
    out().toggleMute(30);
    EXPECT_EQ(param(30), (AudioOutParam{0, 0, 42, true}));
    receive("4 3 30 0");
    EXPECT_TRUE(param(30).isMute) << "the platform's echo of the mute keeps it muted";
    out().toggleMute(30);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 3=30 0", "4 3=30 42"}));
    EXPECT_FALSE(param(30).isMute);

    // Register 100 has no entry until setVolumeOnDevice creates one.
    out().toggleMute(100);
    EXPECT_TRUE(sent.empty()) << "no entry, nothing to toggle";
    out().setVolumeOnDevice(100, 0, true);
    EXPECT_EQ(param(100), (AudioOutParam{100, 0, 0, true})) << "block 3 entry 8 is off by default";

    out().toggleMute(31);
    receive("4 3 31 5");
    EXPECT_EQ(param(31), (AudioOutParam{1, 5, 0, false})) << "a level from the platform unmutes";
}

// Each reply breaks one rule: register 248 past the table, level 61 or -1, a missing level, or a
// register that is not a number.
TEST_F(AudioOutTest, VolumeRepliesOutsideTheirRangesAreIgnored) {
    const auto before = model().volume;
    for (auto text : {"4 3 248 5", "4 3 0 61", "4 3 0 -1", "4 3 0", "4 3 a 5"})
        receive(text);
    EXPECT_EQ(model().volume, before);
    receive("4 3 77 12");
    EXPECT_EQ(param(77), (AudioOutParam{77, 12, 0, false}));
}

// Registers 36 and 37 move for outputs 4 and 5. Step +5: 58 + 5 = 63 is clamped to 60 and sent,
// while the muted member's saved 60 stays and nothing is sent for it. Step -10: 50 is sent for 36
// and only saved for 37. An unusable output or a zero step does nothing.
TEST_F(AudioOutTest, GroupVolumeStepMovesEveryMemberAndSparesTheMuted) {
    // Outputs 4 and 5 form group 3 by default.
    out().setVolumeOnDevice(36, 58);
    out().toggleMute(37);
    sent.clear();
    out().adjustOutputVolumes(4, 5);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 3=36 60"});
    EXPECT_EQ(param(37), (AudioOutParam{5, 0, 60, true})) << "already at the top, unchanged";
    out().adjustOutputVolumes(5, -10);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 3=36 50"});
    EXPECT_EQ(param(37), (AudioOutParam{5, 0, 50, true})) << "muted member: saved level only";
    out().adjustOutputVolumes(14, 1);
    out().adjustOutputVolumes(4, 0);
    EXPECT_TRUE(sent.empty());
}

// Outputs 2 and 3 share a group, so setting one moves the other by the same difference, each
// clamped to 0..30. Shift: 1 to 3 is +2, so 5 becomes 7. Both clamped: 29.00 to 30.00 is +1, so
// 29.90 would be 30.90 and is held at 30. A present value, NaN or infinity sends nothing and keeps
// preset 2; a sent edit clears it.
TEST_F(AudioOutTest, GroupDelayKeepsTheMembersDifferences) {
    struct Case {
        const char* name;
        const char* delay2;
        const char* delay3;
        int output;
        double target;
        std::vector<std::string> commands;
        double after2, after3;
    } cases[] = {
        {"shift", "1.00", "5.00", 2, 3.0, {"4 21=2 3.00", "4 21=3 7.00"}, 3.0, 7.0},
        {"member clamped at 30", "1.00", "29.50", 2, 0.0, {"4 21=2 0.00", "4 21=3 28.50"}, 0.0, 28.5},
        {"both clamped", "29.90", "29.00", 3, 30.0, {"4 21=2 30.00", "4 21=3 30.00"}, 30.0, 30.0},
        {"present value", "4.00", "4.00", 2, 4.0, {}, 4.0, 4.0},
        {"not finite", "4.00", "4.00", 2, std::nan(""), {}, 4.0, 4.0},
        {"infinite", "4.00", "4.00", 2, INFINITY, {}, 4.0, 4.0},
    };
    for (const auto& c : cases) {
        // Each case reloads both delays and preset 2 before editing.
        setDelays({{2, c.delay2}, {3, c.delay3}});
        appRef.read(soundSettingsPrdr).setActivePreset(2);
        out().setDelayOnDevice(c.output, c.target);
        EXPECT_EQ(takeSent(), c.commands) << c.name;
        EXPECT_DOUBLE_EQ(model().delay[2], c.after2) << c.name;
        EXPECT_DOUBLE_EQ(model().delay[3], c.after3) << c.name;
        EXPECT_EQ(activePreset(), c.commands.empty() ? 2 : 0) << c.name;
    }
}

TEST_F(AudioOutTest, DelayAndPhaseRepliesAreRangeChecked) {
    receiveList({"4 21 3 2.345", "4 21 4 31", "4 21 14 1", "4 21 5 nan", "4 21 6 -0.5", "4 21 7 30"});
    EXPECT_DOUBLE_EQ(model().delay[3], 2.35);
    EXPECT_DOUBLE_EQ(model().delay[4], 0.0);
    EXPECT_DOUBLE_EQ(model().delay[7], 30.0);
    receiveList({"4 24 5 2", "4 24 25 1", "4 24 26 1", "4 24 1 1"});
    EXPECT_FALSE(model().phase[5]);
    EXPECT_TRUE(model().phase[25]);
    EXPECT_FALSE(model().phase[26]);
    EXPECT_TRUE(model().phase[1]);
    out().setPhase(1);
    out().setPhase(25);
    out().setPhase(26);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 24=1 0", "4 24=25 0"}));
}

// Groups 1 to 6 take analog outputs and group 7 the digital pair, at most two members each. Group
// 1 holds 0 and 1 by default, so output 4, and later 5, is refused there. Unlinked, an accepted
// change lands at once and nothing is sent.
TEST_F(AudioOutTest, GroupAssignmentFollowsTheRules) {
    struct Case {
        int output, group;
        bool accepted;
    } cases[] = {{12, 3, false}, {4, 1, false}, {4, 0, true}, {4, 7, false}, {14, 0, false}, {1, 8, false}};
    for (auto c : cases)
        EXPECT_EQ(out().assignOutputGroup(c.output, c.group), c.accepted) << c.output << "→" << c.group;
    EXPECT_EQ(model().group[4], 0) << "not linked: the model changes at once";
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(out().assignOutputGroup(5, 1) == false);
    out().loadGroup(6, 1);
    EXPECT_EQ(model().group[6], 0) << "an unavailable group loads as no group";
}

// While finish is empty, the barrier returns an operation that stores its done callback, holding
// the write until the test calls it; afterwards it returns nullopt.
TEST_F(AudioOutTest, LinkedAssignmentWaitsForTheBarriersOfItsConnection) {
    out().metadataConnection(true);
    EXPECT_FALSE(out().assignOutputGroup(4, 0)) << "linked, the group list has not arrived";
    receiveList({"4 44 255 2", "4 44 255 0"});
    ASSERT_TRUE(model().metadataReady);

    std::function<void()> finish;
    int id = appRef.read(audioGroupWriteBarriersProvider).add([&]() -> std::optional<PendingOperation> {
        if (finish)
            return std::nullopt;
        return PendingOperation([&](std::function<void()> done) { finish = std::move(done); });
    });
    EXPECT_TRUE(out().assignOutputGroup(4, 0));
    EXPECT_EQ(model().group[4], 3) << "the model waits for the platform's list";
    EXPECT_TRUE(sent.empty()) << "held by the barrier";
    finish();
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 44=4 0"});

    // The new link before release ends the connection the held write belonged to. The barrier is
    // removed at the end because it captures this test's locals by reference.
    finish = nullptr;
    EXPECT_TRUE(out().assignOutputGroup(5, 0));
    out().metadataConnection(true);
    finish();
    EXPECT_EQ(takeSent(), std::vector<std::string>{}) << "a write of an ended connection is dropped";
    appRef.read(audioGroupWriteBarriersProvider).remove(id);
}

// strict(missing) opens with word 1 and names every output but one, putting analog ones in group 0
// and the pair in group 7.
TEST_F(AudioOutTest, GroupListsAreCheckedWhole) {
    auto strict = [](int missing) {
        std::vector<std::string> list{"4 44 255 1"};
        for (int o = 0; o < 14; ++o)
            if (o != missing)
                list.push_back("4 44 " + std::to_string(o) + " " + (o >= 12 ? "7" : "0"));
        list.push_back("4 44 255 0");
        return list;
    };
    const auto before = model().group;
    for (const auto& t : strict(3))
        receive(t);
    EXPECT_EQ(model().group, before) << "a strict list missing an output is discarded";

    // Opened with word 2, the list starts from the default groups, so output 3 keeps group 2. The
    // bad lists do too, so adding output 2 to group 1, which holds 0 and 1 by default, makes
    // three.
    auto prefilled = strict(3);
    prefilled[0] = "4 44 255 2";
    for (const auto& t : prefilled)
        receive(t);
    EXPECT_EQ(model().group[3], 2) << "the missing output keeps its default group";
    EXPECT_EQ(model().group[2], 0);
    EXPECT_TRUE(model().metadataReady);

    struct Bad {
        const char* name;
        std::vector<std::string> entries;
    } bad[] = {
        {"three in one group", {"4 44 2 1"}},
        {"repeated output", {"4 44 5 0", "4 44 5 0"}},
        {"digital group on an analog output", {"4 44 0 7"}},
        {"analog group on the digital output", {"4 44 12 1"}},
        {"entry out of range", {"4 44 14 0"}},
        {"word not a number", {"4 44 x 0"}},
    };
    const auto accepted = model().group;
    for (const auto& b : bad) {
        receive("4 44 255 2");
        for (const auto& e : b.entries)
            receive(e);
        receive("4 44 255 0");
        EXPECT_EQ(model().group, accepted) << b.name;
    }
    receive("4 44 3 4");
    EXPECT_EQ(model().group, accepted) << "an entry outside an open list";
}

// With no flags set, a snapshot start unpairs the groups and resets names, delays and the ready
// state. The table grows to 248 registers, with 218 and 233 at 0 though 218 defaults to 60. The
// first flag alone gives paired defaults, and all three keep the groups and volumes.
TEST_F(AudioOutTest, SnapshotStartResetsTheLayoutAsAsked) {
    receiveList({"4 44 255 2", "4 44 0 0", "4 44 255 0", "4 21 0 3"});
    out().beginDspSnapshot(false, false, false);
    std::vector<int> unpaired(14, 0);
    unpaired[12] = unpaired[13] = 7;
    EXPECT_EQ(std::vector<int>(model().group.begin(), model().group.begin() + 14), unpaired);
    EXPECT_EQ(model().channelNames[0], std::optional<std::string>("Channel 1"));
    EXPECT_EQ(model().volume->size(), 248u);
    EXPECT_EQ(param(218).volume, 0);
    EXPECT_EQ(param(233).volume, 0);
    EXPECT_EQ(registerDefault(218), 60);
    EXPECT_DOUBLE_EQ(model().delay[0], 0.0);
    EXPECT_FALSE(model().metadataReady);
    EXPECT_FALSE(out().finishDspSnapshot(true)) << "no valid group list arrived";

    out().beginDspSnapshot(true, false, false);
    EXPECT_EQ(model().group[0], 1);
    EXPECT_EQ(model().group[13], 7);
    // A list received during a snapshot waits for finishDspSnapshot to mark the metadata ready.
    receiveList({"4 44 255 2", "4 44 255 0"});
    EXPECT_FALSE(model().metadataReady) << "not during a snapshot";
    EXPECT_TRUE(out().finishDspSnapshot(true));
    EXPECT_TRUE(model().metadataReady);

    out().loadGroup(0, 0);
    out().setVolumeOnDevice(30, 12);
    out().beginDspSnapshot(true, true, true);
    EXPECT_EQ(model().group[0], 0) << "the layout is kept";
    EXPECT_EQ(param(30).volume, 12) << "the output volumes are kept";
    EXPECT_TRUE(out().finishDspSnapshot(true)) << "kept layout of a ready model stays valid";
}

// setDefault keeps the groups and the ready state but restores volume 60 and delay 0.
// resetChannelPresetDefaults clears delay and phase without sending.
TEST_F(AudioOutTest, ResetsKeepLayoutAndNames) {
    receiveList({"4 44 255 2", "4 44 0 0", "4 44 255 0", "4 21 1 4", "4 24 2 1", "4 3 30 7"});
    out().setDefault();
    EXPECT_EQ(model().group[0], 0);
    EXPECT_TRUE(model().metadataReady);
    EXPECT_EQ(param(30).volume, 60);
    EXPECT_DOUBLE_EQ(model().delay[1], 0);
    receiveList({"4 21 1 4", "4 24 2 1"});
    out().resetChannelPresetDefaults();
    EXPECT_DOUBLE_EQ(model().delay[1], 0);
    EXPECT_FALSE(model().phase[2]);
    EXPECT_TRUE(sent.empty());
}

// Analog outputs come first, at most twelve, then the pair 12 and 13. A count of 4 gives 0..3, and
// 40 is capped at 14 in all.
TEST(AvailableOutputsTest, AnalogOutputsThenTheDigitalPair) {
    AnalogOutputCount count;
    AvailableOutputChannels available(count);
    EXPECT_EQ(available.state(), (std::vector<int>{12, 13}));
    count.report(4);
    EXPECT_EQ(available.state(), (std::vector<int>{0, 1, 2, 3, 12, 13}));
    count.report(40);
    EXPECT_EQ(available.state().size(), 14u);
    EXPECT_TRUE(available.contains(11));
}

} // namespace
} // namespace zelvo::testing

// The analog count is chip count times channels per chip, both given as strings: 2 × 2 = 4. An
// empty report leaves only the pair.
TEST(AvailableOutputs, FollowTheAnalogChannelsOfThePlatformsDacReport) {
    zelvo::state::ProviderContainer container;
    auto& dac = container.read(zelvo::dacInfoPrdr);
    auto& outputs = container.read(zelvo::availableOutputChannelsProvider);
    EXPECT_EQ(outputs.state(), (std::vector<int>{12, 13}));
    zelvo::DacInfoModel model;
    model.chipCount = "2";
    model.channelsPerChip = "2";
    dac.updateModel(model);
    EXPECT_EQ(outputs.state(), (std::vector<int>{0, 1, 2, 3, 12, 13}));
    dac.updateModel(zelvo::DacInfoModel{});
    EXPECT_EQ(outputs.state(), (std::vector<int>{12, 13}));
}
