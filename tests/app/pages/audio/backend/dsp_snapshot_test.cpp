/*
 * Tests the receiver of DSP snapshots and the preset select and save built on the filter write
 * queue. A snapshot is a start frame, then counted frames, then an end frame carrying the count
 * and a running FNV-1a hash of every counted text plus a newline. The receiver resets the sound
 * models on start and routes each frame into them. It marks the result ready or failed, and the
 * metadata ready or not. Preset select waits up to 10 s for its snapshot, and preset save waits
 * for queued writes before sending.
 */
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/dsp_aux.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

// The empty string gives the 32-bit FNV-1a offset basis. A hash passed as the second argument
// continues the run, and a literal and a string of the same bytes hash alike.
TEST(Fnv1aTest, KnownValuesAndRunningOn) {
    EXPECT_EQ(fnv1a(""), 0x811C9DC5u);
    EXPECT_EQ(fnv1a("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1a("foobar"), 0xBF9CF968u);
    EXPECT_EQ(fnv1a("bar", fnv1a("foo")), fnv1a("foobar")) << "the hash runs on across pieces";
    EXPECT_EQ(fnv1a("\xD0\x93"), fnv1a(std::string("\xD0\x93"))) << "bytes, not characters";
}

// The sound models of a connected platform whose metadata is ready, seen
// through the sound receiver.
class DspSnapshotTest : public SoundFixture {
protected:
    // Connects with twelve analog outputs, links the metadata and receives a strict list of the
    // default pairs, so metadata is ready in every test.
    void SetUp() override {
        SoundFixture::SetUp();
        appRef.read(analogOutputCountProvider).report(12);
        appRef.read(connectionState).copyWith({.generalStatus = WorkState::connected});
        out().metadataConnection(true);
        for (auto text : groupList())
            receive(text);
        sent.clear();
    }
    static std::vector<std::string_view> groupList() {
        return {"4 44 255 1", "4 44 0 1",  "4 44 1 1",  "4 44 2 2",  "4 44 3 2", "4 44 4 3",
                "4 44 5 3",   "4 44 6 4",  "4 44 7 4",  "4 44 8 5",  "4 44 9 5", "4 44 10 6",
                "4 44 11 6",  "4 44 12 7", "4 44 13 7", "4 44 255 0"};
    }
    AudioOutModelNotifier& out() { return appRef.read(audioOutPdr); }
    DspSnapshotReceiver& snapshot() { return appRef.read(dspSnapshotProvider); }
    DspSnapshotStatus status() { return appRef.read(dspSnapshotStatusProvider).state(); }
    const std::optional<DspPresetLoad>& load() { return appRef.read(dspPresetLoadProvider).state(); }
    const SoundSettingsModel& settings() { return appRef.read(soundSettingsPrdr).state(); }
    AudioFiltersPlatform& filters() { return appRef.read(audioFiltersPlatformProvider); }
    const DspFilterModel& eq(int output) {
        return appRef.read(soundEqProvider[static_cast<size_t>(output)]).state();
    }
    // Hands a frame to the snapshot receiver alone and returns whether it took it.
    bool receiveTaken(std::string_view text) { return snapshot().receive(*received(text)); }

    // The end frame that matches `texts`.
    static std::string endFrame(const std::vector<std::string_view>& texts, int64_t countChange = 0) {
        uint32_t hash = kFnvOffsetBasis;
        for (auto text : texts)
            hash = fnv1a("\n", fnv1a(text, hash));
        return "4 35 0 " + std::to_string(static_cast<int64_t>(texts.size()) + countChange) + " " +
               std::to_string(hash);
    }
    // A start frame, `texts` with a level frame among them, and `end`.
    void burst(const std::vector<std::string_view>& texts, const std::string& end) {
        receive("4 35 1 2");
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i == 1)
                receive("4 0 \x10\x20\x30");
            receive(texts[i]);
        }
        receive(end);
    }
    std::vector<std::string_view> withGroups(std::initializer_list<std::string_view> texts) {
        auto all = groupList();
        all.insert(all.end(), texts);
        return all;
    }
};

// The count of 19 is the 16 group-list frames plus the three texts. Frames also reach their
// models: command 6 fills the settings source entry and the source model, and output 0's high-pass
// stays at its reset value of 100.
TEST_F(DspSnapshotTest, BurstWithMatchingEndFrameIsReadyAndFillsTheModels) {
    const auto texts = withGroups({"4 6 2", "4 3 0 40", "4 18 1 3 1 1 -2.50 96 2.50"});
    burst(texts, endFrame(texts));
    EXPECT_EQ(status(), DspSnapshotStatus::ready);
    EXPECT_EQ(snapshot().count(), 19) << "the level frame and the frames are not counted";
    EXPECT_TRUE(out().state().metadataReady);
    EXPECT_EQ(out().state().entry(0)->volume, 40);
    EXPECT_EQ(settings().values[SoundSettingsModel::kSource], 2) << "command 6 rewritten";
    EXPECT_EQ(appRef.read(deviceSourcePrdr).state().source, DspSource::aux) << "and taken by the source";
    EXPECT_EQ(eq(1).eq[3].gain, -2.5);
    EXPECT_EQ(eq(0).hiPass.frequency, 100) << "reset at the start";
}

// wrongHash flips the last digit between 1 and 2. Each failure ends reception and leaves the
// metadata not ready. The last case has no group list, and the start has reset the earlier one.
TEST_F(DspSnapshotTest, EndFrameThatDoesNotMatchFailsAndMarksMetadataNotReady) {
    const auto texts = withGroups({"4 3 0 40", "4 13 2 1.50"});
    std::string wrongHash = endFrame(texts);
    wrongHash.back() = wrongHash.back() == '1' ? '2' : '1';
    const struct {
        const char* name;
        std::vector<std::string_view> texts;
        std::string end;
        DspSnapshotStatus status;
    } cases[] = {
        {"matching", texts, endFrame(texts), DspSnapshotStatus::ready},
        {"count one short", texts, endFrame(texts, -1), DspSnapshotStatus::failed},
        {"wrong hash", texts, wrongHash, DspSnapshotStatus::failed},
        {"hash as unsigned words", texts, endFrame(texts) + " 0", DspSnapshotStatus::failed},
        {"any other frame", texts, "4 35 5", DspSnapshotStatus::failed},
        {"no valid group list", {"4 3 0 40"}, endFrame({"4 3 0 40"}), DspSnapshotStatus::failed},
    };
    for (const auto& c : cases) {
        burst(c.texts, c.end);
        EXPECT_EQ(status(), c.status) << c.name;
        EXPECT_EQ(out().state().metadataReady, c.status == DspSnapshotStatus::ready) << c.name;
        EXPECT_FALSE(snapshot().receiving()) << c.name;
    }
}

// Outside a snapshot every 4 35 frame is taken. Some fail the status and some leave it idle, among
// them an end frame for an empty burst, whose hash 2166136261 is the offset basis. The status is
// set idle before each frame.
TEST_F(DspSnapshotTest, FramesOutsideASnapshot) {
    const struct {
        const char* frame;
        DspSnapshotStatus status;
    } cases[] = {
        {"4 35 2 1", DspSnapshotStatus::failed}, {"4 35 1 1 0", DspSnapshotStatus::failed},
        {"4 35 3", DspSnapshotStatus::failed},   {"4 35 1 3", DspSnapshotStatus::failed},
        {"4 35 7 1", DspSnapshotStatus::idle},   {"4 35 0 0 2166136261", DspSnapshotStatus::idle},
        {"4 35", DspSnapshotStatus::idle},       {"4 35 01 1", DspSnapshotStatus::idle},
    };
    for (const auto& c : cases) {
        appRef.read(dspSnapshotStatusProvider).set(DspSnapshotStatus::idle);
        EXPECT_TRUE(receiveTaken(c.frame)) << c.frame;
        EXPECT_EQ(status(), c.status) << c.frame;
        EXPECT_FALSE(snapshot().receiving()) << c.frame;
    }
}

// Non-default values go in first so that the start's reset shows in each model.
TEST_F(DspSnapshotTest, StartResetsTheSoundModels) {
    receiveAll({"4 2 32 1", "4 4 1 20 30 9000 40", "4 6 3", "4 25 9", "4 18 0 2 1 1 5.00 300 1.00"});
    receive("4 35 3 1");
    EXPECT_EQ(status(), DspSnapshotStatus::receiving);
    EXPECT_EQ(settings(), SoundSettingsModel{});
    EXPECT_EQ(appRef.read(audioEffectsPdr).state(), AudioEffectsModel{});
    EXPECT_EQ(appRef.read(deviceSourcePrdr).state().source, DspSource::usb);
    EXPECT_EQ(appRef.read(dspAuxProvider).state(), DspAuxState{});
    EXPECT_EQ(eq(0).eq, defaultEqualizer());
    EXPECT_EQ(eq(13).hiPass, (DspFilter{100, 0.71, 0.0, DspFilterType::butterworthHighPass, 2, false}));
    EXPECT_FALSE(out().state().metadataReady);
    EXPECT_EQ(appRef.read(deviceSoundPrdr).state().grouped,
              (std::vector<bool>{false, false, false, false, false, false, true, false}))
        << "word 3 \"1\": unpaired default groups";
    EXPECT_TRUE(sent.empty()) << "nothing is sent back";
}

// The second start restarts the count, the hash and the time-out, so only 4 3 0 2 counts. The
// burst is still receiving 6 s after the second start and has failed 10 s after it.
TEST_F(DspSnapshotTest, SecondStartRestartsCountHashAndTimeOut) {
    receiveAll({"4 35 1 2", "4 3 0 1", "4 3 1 1"});
    clock->advance(6s);
    receiveAll({"4 35 1 2", "4 3 0 2"});
    EXPECT_EQ(snapshot().count(), 1);
    EXPECT_EQ(snapshot().hash(), fnv1a("4 3 0 2\n"));
    clock->advance(6s);
    EXPECT_EQ(status(), DspSnapshotStatus::receiving) << "12 s after the first start";
    clock->advance(4s);
    EXPECT_EQ(status(), DspSnapshotStatus::failed);
    EXPECT_FALSE(out().state().metadataReady);
}

// Each case starts from setDefault and checks its entries whether or not the frame is taken.
// Commands 5, 9, 10 and the six-word 7 fill entries 2, 1, 12..14 and 6..11 word by word. A wrong
// word count is not taken, and neither is command 6. In 4 10 7 8 x the non-number leaves entry 14
// at 1 while 12 and 13 are stored.
TEST_F(DspSnapshotTest, ShortSettingsCommandsBecomeSettingsEntries) {
    const struct {
        const char* text;
        bool taken;
        std::vector<std::pair<int, int>> entries; // entry, value after
    } cases[] = {
        {"4 5 1", true, {{2, 1}}},
        {"4 5 1 2", false, {{2, 2}}},
        {"4 6 4", false, {{5, 4}}},
        {"4 6 4 1", false, {{5, 0}}},
        {"4 7 11 12 13 14 15 16", true, {{6, 11}, {7, 12}, {8, 13}, {9, 14}, {10, 15}, {11, 16}}},
        {"4 7 11 12 13 14 15", false, {{6, 1}}},
        {"4 9 2", true, {{1, 2}}},
        {"4 10 7 8 9", true, {{12, 7}, {13, 8}, {14, 9}}},
        {"4 10 7 8 x", true, {{12, 7}, {13, 8}, {14, 1}}},
        {"4 10 7 8", false, {{12, 1}}},
    };
    for (const auto& c : cases) {
        appRef.read(soundSettingsPrdr).setDefault();
        EXPECT_EQ(receiveTaken(c.text), c.taken) << c.text;
        for (auto [entry, value] : c.entries)
            EXPECT_EQ(settings().values[static_cast<size_t>(entry)], value) << c.text << " entry " << entry;
    }
}

// The listener records each published preset, with -1 for an empty reply.
TEST_F(DspSnapshotTest, PresetReplyIsPublishedForPresetsZeroToThreeOnly) {
    std::vector<int> replies;
    auto subscription =
        appRef.read(dspPresetReplyProvider).listen([&](const std::optional<DspPresetReply>& r) {
            replies.push_back(r ? r->preset : -1);
        });
    receiveAll({"4 9 2", "4 9 2", "4 9 5", "4 9 0"});
    EXPECT_EQ(replies, (std::vector<int>{2, 2, 0})) << "a repeated number is told again";
    EXPECT_EQ(settings().values[1], 0);
    receive("4 9 5");
    EXPECT_EQ(settings().values[1], 5) << "stored though not a preset";
}

// Command 8 sets one filter of one source's EQ, here source 2 band 4, and leaves the other bands
// at their defaults. Commands 25, 26 and 27 set noise, the sine and its frequency, and a phat
// pair. The second list breaks one rule per frame: a range, a NaN or inf, a fractional frequency,
// or a missing, extra or non-number word. Each frame is still taken.
TEST_F(DspSnapshotTest, AuxiliaryStateFollowsItsCommands) {
    receiveAll({"4 8 2 4 0 10 -3.50 900 1.20", "4 25 3", "4 26 1 440", "4 27 5 7 -8"});
    const auto& aux = appRef.read(dspAuxProvider).state();
    EXPECT_EQ(aux.sourceEq[2][4], (DspFilter{900, 1.2, -3.5, DspFilterType::lowShelf, 2, false}));
    EXPECT_EQ(aux.sourceEq[2][0], (DspFilter{60, 0.71, 0.0, DspFilterType::peak, 0, true}));
    EXPECT_EQ(aux.noise, 3);
    EXPECT_EQ(aux.sine, 1);
    EXPECT_EQ(aux.sineFrequency, 440);
    EXPECT_EQ(aux.phat[5], (std::pair<int64_t, int64_t>{7, -8}));
    EXPECT_EQ(aux.phat[4], (std::pair<int64_t, int64_t>{10, 1500}));

    const auto before = appRef.read(dspAuxProvider).record();
    for (auto text : {"4 8 6 0 1 1 0.0 60 0.71", "4 8 0 0 1 1 NaN 60 0.71", "4 8 0 5 1 1 0 60 0.71",
                      "4 8 0 0 1 16 0 60 0.71", "4 8 0 0 1 1 0 60.5 0.71", "4 8 0 0 1 1 0 60 inf",
                      "4 8 0 0 1 1 0 60", "4 25", "4 25 3 4", "4 25 x", "4 26 1 x", "4 27 6 1 1", "4 27 0 1"})
        EXPECT_TRUE(receiveTaken(text)) << text;
    EXPECT_EQ(appRef.read(dspAuxProvider).record(), before) << "every one ignored";
}

// Preset select and save, on the write queue of a connected platform.
class DspPresetTest : public DspSnapshotTest {
protected:
    // Cancels the reads the setup set off and lets 2 s pass so the queue is idle.
    void SetUp() override {
        DspSnapshotTest::SetUp();
        filters().cancel();
        clock->advance(2s);
        sent.clear();
    }
    // Ends a snapshot that started as the preset's.
    void presetBurst() {
        const auto texts = withGroups({"4 9 2"});
        burst(texts, endFrame(texts));
    }
    void disconnect() { appRef.read(connectionState).copyWith({.generalStatus = WorkState::disconnected}); }
};

// Select sends 4 9=2, marks the load pending, stores preset 2 and resets delays and filters before
// any snapshot arrives; a second select is refused meanwhile. The snapshot at 9.9 s ends the load
// and stops its 10 s time-out. A further second keeps the status ready, and the select is never
// resent.
TEST_F(DspPresetTest, SelectSendsThePresetAndItsSnapshotEndsTheLoad) {
    receiveAll({"4 21 3 2.5", "4 18 5 0 1 1 3.00 25 1.00"});
    ASSERT_TRUE(filters().selectPreset(2));
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 9=2"}));
    EXPECT_EQ(load(), (DspPresetLoad{2, false}));
    EXPECT_EQ(settings().values[1], 2);
    EXPECT_EQ(out().state().delay[3], 0.0);
    EXPECT_EQ(eq(5).eq, defaultEqualizer());
    EXPECT_EQ(eq(5).hiPass.frequency, 100);

    EXPECT_FALSE(filters().selectPreset(3)) << "a load is pending";
    clock->advance(9900ms);
    presetBurst();
    EXPECT_EQ(status(), DspSnapshotStatus::ready);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(settings().values[1], 2);
    clock->advance(1s);
    EXPECT_EQ(status(), DspSnapshotStatus::ready) << "the preset time-out was stopped";
    EXPECT_TRUE(
        std::none_of(sent.begin(), sent.end(), [](const std::string& t) { return t.rfind("4 9=", 0) == 0; }));
}

// Select refuses presets 0 and 4, a snapshot in progress and a disconnect, sending nothing and
// recording no load. 4 35 9 ends the open snapshot before the disconnect is tried.
TEST_F(DspPresetTest, SelectRefusals) {
    EXPECT_FALSE(filters().selectPreset(0));
    EXPECT_FALSE(filters().selectPreset(4));
    receive("4 35 1 2");
    EXPECT_FALSE(filters().selectPreset(1)) << "while a snapshot is received";
    receive("4 35 9");
    disconnect();
    EXPECT_FALSE(filters().selectPreset(1)) << "not connected";
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(load(), std::nullopt);
}

// The time-out is 10 s: the load is pending at 9999 ms and failed at 10000. A later start leaves
// the failed load as it is. Once that snapshot ends, select works again, and setting the load to
// nullopt dismisses it.
TEST_F(DspPresetTest, LoadFailsWithoutASnapshotInTimeAndCanBeRetried) {
    ASSERT_TRUE(filters().selectPreset(2));
    clock->advance(9999ms);
    EXPECT_EQ(load(), (DspPresetLoad{2, false}));
    clock->advance(1ms);
    EXPECT_EQ(status(), DspSnapshotStatus::failed);
    EXPECT_EQ(load(), (DspPresetLoad{2, true}));
    receive("4 35 1 2");
    EXPECT_EQ(load(), (DspPresetLoad{2, true})) << "a late snapshot is not the preset's";

    receive("4 35 9");
    ASSERT_TRUE(filters().selectPreset(2)) << "a failed load is no longer pending";
    EXPECT_EQ(load(), (DspPresetLoad{2, false}));
    appRef.read(dspPresetLoadProvider).set(std::nullopt);
    EXPECT_EQ(load(), std::nullopt) << "dismissed";
}

// Disconnecting during the preset's snapshot stops reception, sets the status idle rather than
// failed, and fails the load.
TEST_F(DspPresetTest, DisconnectFailsTheLoadAndIdlesTheStatus) {
    ASSERT_TRUE(filters().selectPreset(3));
    receive("4 35 1 2");
    disconnect();
    EXPECT_EQ(status(), DspSnapshotStatus::idle);
    EXPECT_EQ(load(), (DspPresetLoad{3, true}));
    EXPECT_FALSE(snapshot().receiving());
}

// The save waits for both queued writes and runs its action once they are sent. It then sends 4
// 11=3 ahead of the read-back and reports true, all within 100 ms.
TEST_F(DspPresetTest, SaveWaitsForQueuedWritesThenSends) {
    auto p = platformFilterChannel(eq(0));
    auto bands = p->bands();
    bands[2] = bands[2]->copyWith({.gain = 2});
    filters().apply(0, *p->copyWith({.bands = bands, .gain = 1}));
    std::vector<std::string> order;
    std::optional<bool> result;
    filters().savePreset(
        3, [&] { order.push_back("action after " + std::to_string(sent.size()) + " sent"); },
        [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    clock->advance(100ms);
    ASSERT_EQ(result, true);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "4 18=0 2 1 1 2.00 60 2.50");
    EXPECT_EQ(sent[1], "4 13=0 1.00");
    EXPECT_EQ(sent[2], "4 11=3") << "after the last write, before the read-back";
    EXPECT_EQ(order, (std::vector<std::string>{"action after 2 sent"}));
}

// Each case reconnects, ends any snapshot and reloads the group list so that an edit queues. It
// then starts a save of slot 1 and interrupts the wait. sent is kept across cases, so the last
// check covers every case so far.
TEST_F(DspPresetTest, SaveRefusedWhenTheWaitEndsBadly) {
    auto edit = [&] {
        auto p = platformFilterChannel(eq(0));
        filters().apply(0, *p->copyWith({.gain = p->gain() + 1}));
    };
    const struct {
        const char* name;
        std::function<void()> during;
    } cases[] = {
        {"disconnect", [&] { disconnect(); }},
        {"cancel", [&] { filters().cancel(); }},
        {"snapshot start", [&] { receive("4 35 1 2"); }},
    };
    for (const auto& c : cases) {
        appRef.read(connectionState).copyWith({.generalStatus = WorkState::connected});
        receive("4 35 9");
        for (auto text : groupList())
            receive(text);
        edit();
        std::optional<bool> result;
        bool ran = false;
        filters().savePreset(
            1, [&] { ran = true; }, [&](bool ok) { result = ok; });
        c.during();
        clock->advance(100ms);
        EXPECT_EQ(result, false) << c.name;
        EXPECT_FALSE(ran) << c.name;
        EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const std::string& t) {
            return t == "4 11=1";
        })) << c.name;
    }
    // Slot 4 is refused at once, before the clock moves.
    std::optional<bool> refused;
    filters().savePreset(4, {}, [&](bool ok) { refused = ok; });
    EXPECT_EQ(refused, false) << "slot 4";
}

} // namespace
} // namespace zelvo::testing
