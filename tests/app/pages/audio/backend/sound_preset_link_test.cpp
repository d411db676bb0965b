/*
 * Drives preset selection and saving end to end over the simulated USB link. Each test starts
 * connected, calls selectPreset or savePreset on the filters platform, and then waits on the
 * providers the app keeps: the snapshot status, the pending-load record and the active preset. The
 * simulated sound-presets feature answers with a snapshot that the app counts and checks. Faults
 * are injected into that feature through the platform's inspect. Time-outs come from advancing the
 * fixture's manual clock rather than from waiting.
 */
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "sim/features/sound.h"
#include "sim/features/sound_presets.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

// Preset select and save against the simulated platform; the UI clock is the
// fixture's manual clock, so time-outs pass without waiting.
class SoundPresetLinkTest : public UsbLinkFixture {
protected:
    void SetUp() override {
        UsbLinkFixture::SetUp();
        connectByHand();
    }
    AudioFiltersPlatform& filters() { return appRef.read(audioFiltersPlatformProvider); }
    DspSnapshotStatus status() { return appRef.read(dspSnapshotStatusProvider).state(); }
    const std::optional<DspPresetLoad>& load() { return appRef.read(dspPresetLoadProvider).state(); }
    int activePreset() {
        return appRef.read(soundSettingsPrdr).state().values[SoundSettingsModel::kActivePreset];
    }
    bool platformGot(const std::string& text) {
        auto texts = platformReceived();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void fault(sim::SimSoundPresets::SnapshotFault f) {
        platform().inspect<sim::SimSoundPresets>([f](sim::SimSoundPresets& p) { p.snapshotFault = f; });
    }
    // Any status other than idle or receiving is an outcome, so a waitFor on this returns on ready
    // and on failed alike; each test then checks which one it got.
    bool settled() { return status() != DspSnapshotStatus::idle && status() != DspSnapshotStatus::receiving; }
};

TEST_F(SoundPresetLinkTest, SelectedPresetArrivesAsACheckedSnapshot) {
    ASSERT_TRUE(filters().selectPreset(2));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    // Selecting preset 2 must have put exactly this text on the wire.
    EXPECT_TRUE(platformGot("4 9=2"));
    EXPECT_EQ(status(), DspSnapshotStatus::ready);
    EXPECT_EQ(activePreset(), 2);
    // A load that ends in ready leaves no pending-load record behind.
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(appRef.read(dspSnapshotProvider).count(), 635);
    EXPECT_TRUE(appRef.read(audioOutPdr).state().metadataReady);
}

TEST_F(SoundPresetLinkTest, SavedPresetComesBackOnSelect) {
    std::optional<int> reply;
    auto listening = appRef.read(dspPresetReplyProvider).listen([&](const std::optional<DspPresetReply>& r) {
        if (r)
            reply = r->preset;
    });
    appRef.read(audioOutPdr).setVolumeOnDevice(30, 42);
    std::optional<bool> saved;
    filters().savePreset(3, {}, [&](bool ok) { saved = ok; });
    // This is checked without any wait, so the save callback has already run by the time
    // savePreset returns.
    EXPECT_EQ(saved, true);
    ASSERT_TRUE(waitFor([&] { return reply == 3; })) << "the platform's answer to \"4 11=3\"";
    appRef.read(audioOutPdr).setVolumeOnDevice(30, 10);
    // Waiting for the volume write keeps the later select from overtaking it.
    ASSERT_TRUE(waitFor([&] { return platformGot("4 3=30 10"); }));

    ASSERT_TRUE(filters().selectPreset(3));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_EQ(status(), DspSnapshotStatus::ready);
    EXPECT_EQ(appRef.read(audioOutPdr).state().entry(30)->volume, 42);
}

TEST_F(SoundPresetLinkTest, FaultySnapshotsFailTheLoad) {
    using Fault = sim::SimSoundPresets::SnapshotFault;
    for (auto f : {Fault::wrongCount, Fault::wrongHash}) {
        fault(f);
        ASSERT_TRUE(filters().selectPreset(2));
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        EXPECT_EQ(status(), DspSnapshotStatus::failed);
        EXPECT_EQ(load(), (DspPresetLoad{2, true}));
        EXPECT_FALSE(appRef.read(audioOutPdr).state().metadataReady);
        appRef.read(dspPresetLoadProvider).set(std::nullopt);
        appRef.read(dspSnapshotStatusProvider).set(DspSnapshotStatus::idle);
    }
}

TEST_F(SoundPresetLinkTest, SilenceFailsTheLoadAfterTenSeconds) {
    auto expectFailureAfterTenSeconds = [&](const char* name) {
        manualClock->advance(9s);
        EXPECT_EQ(load(), (DspPresetLoad{2, false})) << name;
        manualClock->advance(1s);
        EXPECT_EQ(status(), DspSnapshotStatus::failed) << name;
        EXPECT_EQ(load(), (DspPresetLoad{2, true})) << name;
    };
    fault(sim::SimSoundPresets::SnapshotFault::silentAfterStart);
    ASSERT_TRUE(filters().selectPreset(2));
    // Waiting for receiving makes the clock start only after the start frame, so this case times
    // out mid-snapshot.
    ASSERT_TRUE(waitFor([&] { return status() == DspSnapshotStatus::receiving; }));
    expectFailureAfterTenSeconds("silent after the start frame");

    // Only the load record is cleared; the status is left at failed from the first case.
    appRef.read(dspPresetLoadProvider).set(std::nullopt);
    platform().setSilent(true);
    ASSERT_TRUE(filters().selectPreset(2));
    ASSERT_TRUE(waitFor([&] {
        auto texts = platformReceived();
        // The first select's text is still in the log, so a count of 2 means the second select has
        // been sent.
        return std::count(texts.begin(), texts.end(), "4 9=2") == 2;
    }));
    expectFailureAfterTenSeconds("silent platform");
}

} // namespace
} // namespace zelvo::testing
