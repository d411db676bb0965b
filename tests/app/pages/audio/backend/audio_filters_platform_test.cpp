/*
 * Drives the filter write queue of a connected platform on a fake clock and checks which commands
 * it sends and when. apply updates the per-output filter models at once and queues writes keyed by
 * what they change. The queue sends them 12 ms apart, starting 40 ms after queueing, then reads
 * each edited key back from every member of the output's group. Refresh, connection, group and
 * output-count changes start reads of their own, and a group write waits behind queued writes.
 */
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

// A connected platform with the metadata ready, all outputs usable, outputs 0
// and 1 ungrouped and 2 and 3 paired; the queue idle.
class AudioFiltersPlatformTest : public SoundFixture {
protected:
    // The connect and the metadata link set off reads. Cancelling them and letting 2 s pass, with
    // sent cleared on both sides, leaves each test an idle queue. A list opened with word 2 keeps
    // the default groups of outputs it does not name.
    void SetUp() override {
        SoundFixture::SetUp();
        appRef.read(analogOutputCountProvider).report(12);
        appRef.read(connectionState).copyWith({.generalStatus = WorkState::connected});
        appRef.read(audioOutPdr).metadataConnection(true);
        receiveAll({"4 44 255 2", "4 44 0 0", "4 44 1 0", "4 44 255 0"});
        platform().cancel();
        sent.clear();
        clock->advance(2s);
        sent.clear();
    }
    AudioFiltersPlatform& platform() { return appRef.read(audioFiltersPlatformProvider); }
    const DspFilterModel& model(int output) {
        return appRef.read(soundEqProvider[static_cast<size_t>(output)]).state();
    }
    PreviewChannelRef preview(int output) { return platformFilterChannel(model(output)); }
    PreviewChannelRef withBand(const PreviewChannelRef& p, int band, PreviewBand::Change change) {
        auto bands = p->bands();
        bands[static_cast<size_t>(band)] = bands[static_cast<size_t>(band)]->copyWith(change);
        return p->copyWith({.bands = bands});
    }
    // Commands sent while the clock moves by `step`, with their times.
    std::vector<std::pair<int64_t, std::string>> run(clock::Duration span) {
        // Steps 1 ms at a time so each command is stamped with the millisecond it left, counted
        // from start.
        std::vector<std::pair<int64_t, std::string>> timed;
        const auto end = clock->now() + span;
        while (clock->now() < end) {
            clock->advance(1ms);
            for (auto& text : takeSent())
                timed.emplace_back(clock->nowMs().count() - start, text);
        }
        return timed;
    }
    void startNow() { start = clock->nowMs().count(); }
    int64_t start = 0;
};

// Both edits share the key output 0 band 3, so the second replaces the queued text. One write at
// 40 carries -2.50, and the read-back comes 250 ms after the last edit: 20 + 250 = 270.
TEST_F(AudioFiltersPlatformTest, EditsOfOneBandCoalesceIntoOneWriteThenOneRead) {
    startNow();
    platform().apply(0, *withBand(preview(0), 3, {.gain = -2}));
    clock->advance(20ms);
    platform().apply(0, *withBand(preview(0), 3, {.gain = -2.5}));
    EXPECT_EQ(model(0).eq[3].gain, -2.5) << "the model changes at once";
    EXPECT_EQ(appRef.read(soundSettingsPrdr).state().values[1], 0);
    const auto timed = run(1s);
    EXPECT_EQ(timed, (std::vector<std::pair<int64_t, std::string>>{{40, "4 18=0 3 1 1 -2.50 96 2.50"},
                                                                   {270, "4 18 0 3"}}));
}

// Band 5 keeps the first place it took, though its last edit, gain 3.00, comes after band 3's.
// Writes leave at 40 and 52, and reads at 250 and 262 in the same order.
TEST_F(AudioFiltersPlatformTest, KeysKeepTheOrderOfFirstQueueing) {
    startNow();
    platform().apply(0, *withBand(preview(0), 5, {.gain = 1}));
    platform().apply(0, *withBand(preview(0), 3, {.gain = 2}));
    platform().apply(0, *withBand(preview(0), 5, {.gain = 3}));
    const auto timed = run(1s);
    ASSERT_EQ(timed.size(), 4u);
    EXPECT_EQ(timed[0], (std::pair<int64_t, std::string>{40, "4 18=0 5 1 1 3.00 260 2.50"}));
    EXPECT_EQ(timed[1], (std::pair<int64_t, std::string>{52, "4 18=0 3 1 1 2.00 96 2.50"}));
    EXPECT_EQ(timed[2], (std::pair<int64_t, std::string>{250, "4 18 0 5"}));
    EXPECT_EQ(timed[3], (std::pair<int64_t, std::string>{262, "4 18 0 3"}));
}

// Outputs 2 and 3 are paired, so only output 3 is written and the peer's model is updated locally.
// Both members are read back, the edited one first.
TEST_F(AudioFiltersPlatformTest, GroupEditWritesTheEditedOutputAndReadsEveryMember) {
    platform().apply(3, *withBand(preview(3), 7, {.gain = 4}));
    EXPECT_EQ(model(2).eq[7].gain, 4) << "the peer takes the edit at once";
    const auto timed = run(1s);
    std::vector<std::string> texts;
    for (const auto& [at, text] : timed)
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"4 18=3 7 1 1 4.00 700 2.50", "4 18 3 7", "4 18 2 7"}));
}

// Only the switch, the channel gain and both crossovers differ, so four entries are queued. After
// cancel, the apply with both flags set queues all 15 + 2 + 2 = 19 entries though nothing differs.
TEST_F(AudioFiltersPlatformTest, WritesOnlyWhatDiffersUnlessAReset) {
    auto edited =
        preview(0)->copyWith({.eqEnabled = false,
                              .gain = 3,
                              .highPass = preview(0)->highPass()->copyWith({.enabled = true, .slope = 18}),
                              .lowPass = preview(0)->lowPass()->copyWith({.slope = 20})});
    platform().apply(0, *edited);
    std::vector<std::string> writes;
    for (const auto& [key, text] : platform().pendingWrites().entries())
        writes.push_back(text);
    EXPECT_EQ(writes, (std::vector<std::string>{"4 20=0 0 1 5 70 3 0.71", "4 20=0 1 0 4 5000 3 0.71",
                                                "4 13=0 3.00", "4 19=0 1"}));
    platform().cancel();
    platform().apply(0, *preview(0), true, true);
    EXPECT_EQ(platform().pendingWrites().entries().size(), 15u + 2u + 2u)
        << "all bands, both crossovers, gain, switch";
}

// A refused apply must leave the queue and output 0's model record unchanged. Output 14 lies past
// the analog outputs 0..11 and the digital pair 12 and 13.
TEST_F(AudioFiltersPlatformTest, RefusedEditsChangeNothing) {
    const auto before = appRef.read(soundEqProvider[0]).record();
    struct Case {
        const char* name;
        PreviewChannelRef preview;
        int output;
    } cases[] = {
        {"band-pass band", withBand(preview(0), 2, {.type = DspFilterType::bandPass}), 0},
        {"gain not a number", withBand(preview(0), 2, {}), 0},
        {"channel gain infinite", preview(0), 0},
        {"output not usable", withBand(preview(0), 2, {.gain = 1}), 14},
    };
    // Cases 1 and 2 get their previews here: band 2 with a NaN gain, and a channel built with an
    // infinite gain.
    auto nanBands = preview(0)->bands();
    nanBands[2] = std::make_shared<const PreviewBand>(PreviewBand{96, NAN, 2.5, DspFilterType::peak, true});
    cases[1].preview = preview(0)->copyWith({.bands = nanBands});
    cases[2].preview = std::make_shared<const PreviewChannel>(preview(0)->bands(), preview(0)->highPass(),
                                                              preview(0)->lowPass(), true, INFINITY);
    for (const auto& c : cases) {
        platform().apply(c.output, *c.preview);
        EXPECT_TRUE(platform().pendingWrites().empty()) << c.name;
        EXPECT_EQ(appRef.read(soundEqProvider[0]).record(), before) << c.name;
    }
    // A new metadata link leaves the metadata not ready until a group list arrives, so even a
    // valid edit is refused.
    appRef.read(audioOutPdr).metadataConnection(true);
    platform().apply(0, *withBand(preview(0), 2, {.gain = 1}));
    EXPECT_TRUE(platform().pendingWrites().empty()) << "metadata not ready";
    run(1s);
    EXPECT_TRUE(
        std::none_of(sent.begin(), sent.end(), [](const std::string& t) { return t.find("NaN") != t.npos; }));
}

// run(251ms) takes the first edit's write and its read-back, so only the reset is pending. Its 19
// read-backs start at 581 and follow 12 ms apart.
TEST_F(AudioFiltersPlatformTest, ReadsWaitWhileWritesRemain) {
    startNow();
    platform().apply(0, *withBand(preview(0), 1, {.gain = 1}));
    run(251ms); // the write at 40, the first read at 250
    // Nineteen writes from 291 to 507; the read-back due at 501 waits 80 ms.
    platform().apply(0, *preview(0), true, true);
    const auto timed = run(1s);
    ASSERT_EQ(timed.size(), 19u + 19u);
    EXPECT_EQ(timed[0].first, 291);
    EXPECT_EQ(timed[18].first, 507);
    EXPECT_EQ(timed[19], (std::pair<int64_t, std::string>{581, "4 18 0 0"}));
    EXPECT_EQ(timed[20].first, 593);
}

// Output 14 is skipped as unusable. Outputs 0 and 1 each get band, crossover, gain and switch
// reads: the first at once and the other seven 60 ms apart, at 60 to 420.
TEST_F(AudioFiltersPlatformTest, RefreshSendsFourReadsPerOutputSixtyMillisecondsApart) {
    startNow();
    platform().refresh(std::vector<int>{0, 1, 14});
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 18*0"}) << "the first at once";
    const auto timed = run(1s);
    const std::vector<std::string> rest = {"4 20*0", "4 13 0", "4 19 0", "4 18*1",
                                           "4 20*1", "4 13 1", "4 19 1"};
    ASSERT_EQ(timed.size(), rest.size());
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(timed[i], (std::pair<int64_t, std::string>{60 * static_cast<int64_t>(i + 1), rest[i]}));
}

// Each cancel drops the rest of the refresh the step before started, so each takeSent sees only
// the first read of the step under test.
TEST_F(AudioFiltersPlatformTest, ReactionsToConnectionGroupsAndOutputs) {
    platform().apply(0, *withBand(preview(0), 1, {.gain = 1}));
    appRef.read(connectionState).copyWith({.generalStatus = WorkState::disconnected});
    EXPECT_TRUE(platform().pendingWrites().empty()) << "a disconnect drops everything pending";
    run(1s);
    EXPECT_TRUE(sent.empty());
    appRef.read(connectionState).copyWith({.generalStatus = WorkState::connected});
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 18*0"}) << "a connect reads every usable output";
    platform().cancel();

    appRef.read(audioOutPdr).loadGroup(5, 0);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 18*5"}) << "only the output whose group changed";
    platform().cancel();
    // With two analog outputs, only 0, 1, 12 and 13 stay usable.
    appRef.read(analogOutputCountProvider).report(2);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 18*0"});
    platform().cancel();
    platform().apply(4, *withBand(preview(4), 1, {.gain = 1}));
    EXPECT_TRUE(platform().pendingWrites().empty()) << "output 4 is no longer usable";
}

// The group assignment is accepted at once but held behind the queued filter write, and leaves 8
// ms after it.
TEST_F(AudioFiltersPlatformTest, GroupWriteWaitsForTheQueueToDrain) {
    startNow();
    platform().apply(0, *withBand(preview(0), 1, {.gain = 1}));
    EXPECT_TRUE(appRef.read(audioOutPdr).assignOutputGroup(0, 1));
    const auto timed = run(100ms);
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_EQ(timed[0], (std::pair<int64_t, std::string>{40, "4 18=0 1 1 1 1.00 40 2.50"}));
    EXPECT_EQ(timed[1], (std::pair<int64_t, std::string>{48, "4 44=0 1"})) << "at the barrier's next look";
}

} // namespace
} // namespace zelvo::testing
