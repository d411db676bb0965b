/*
 * Runs the sound models against the simulated platform over the USB link. Edits made through the
 * audio output notifier, the level detector settings, raw device commands and the filter platform
 * are checked three ways: by the command text the platform received, by its echoes heard on the
 * distributor's controller stream, and by inspecting the simulated sound state. The manual-clock
 * subclass moves the UI clock by hand, so the delayed metadata reads after a connection can be
 * timed exactly.
 */
#include "app/driver/distributor.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/channel_metadata.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "sim/features/sound.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo::testing {
namespace {

// The sound models against the simulated platform over the link.
class SoundLinkTest : public UsbLinkFixture {
protected:
    // The program clock runs by itself, so waitFor can see delayed work finish.
    std::shared_ptr<clock::UiClock> uiClock() override { return programClock(); }
    AudioOutModelNotifier& out() { return appRef.read(audioOutPdr); }
    bool platformGot(const std::string& text) {
        auto texts = platformReceived();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Reads the volume kept for a register in the output model.
    int volume(int reg) { return out().state().entry(reg)->volume; }
    // Connects by the user's action; the models then read more than the
    // first answers, so this waits for the connection only.
    void connectOnly() {
        // Auto-connect is turned off so the connection happens only when the test calls
        // connectUsb.
        setAutoConnect(false);
        link().connectUsb();
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::connected; }));
    }
    // Counts how often the same echo text arrived, since repeated toggles produce identical lines.
    size_t heardCount(const std::string& text) const { return std::count(heard.begin(), heard.end(), text); }
    std::vector<std::string> heard;
    void send(const std::string& text) { appRef.read(deviceCommandSenderProvider)(text); }
};

TEST_F(SoundLinkTest, VolumeAndMuteReachThePlatformAndComeBack) {
    connectByHand();
    // A volume of 75 is above the range, so the platform receives 60, as the later register check
    // confirms.
    out().setVolumeOnDevice(0, 75);
    ASSERT_TRUE(waitFor([&] { return platformGot("4 3=0 60"); }));

    // The listener is attached only after the first write, so its echo is not counted.
    auto hearing = distributor().rxController().stream().listen(
        [this](const CommandMsgRef& m) { heard.push_back(m->text); });
    out().setVolumeOnDevice(30, 42);
    ASSERT_TRUE(waitFor([&] { return heardCount("4 3 30 42") == 1; })) << "the platform's echo";
    // Muting sends a volume of 0, and unmuting restores the stored 42 without the test giving the
    // volume again.
    out().toggleMute(30);
    ASSERT_TRUE(waitFor([&] { return heardCount("4 3 30 0") == 1; }));
    EXPECT_TRUE(out().state().entry(30)->isMute) << "the echo of the mute keeps it muted";
    out().toggleMute(30);
    ASSERT_TRUE(waitFor([&] { return heardCount("4 3 30 42") == 2; }));
    EXPECT_EQ(volume(30), 42);
    EXPECT_FALSE(out().state().entry(30)->isMute);
    platform().inspect<sim::SimSound>([](sim::SimSound& s) {
        EXPECT_EQ(s.state.registers[0], 60);
        EXPECT_EQ(s.state.registers[30], 42);
    });
}

TEST_F(SoundLinkTest, GroupDelayShiftReachesThePlatform) {
    connectByHand();
    out().setDelayOnDevice(3, 4.0);
    // Setting the delay on output 3 also moves output 2, so the two are grouped. Writing 2 then
    // reaches both.
    ASSERT_TRUE(waitFor([&] { return out().state().delay[3] == 4.0 && out().state().delay[2] == 4.0; }));
    out().setDelayOnDevice(2, 3.0);
    ASSERT_TRUE(waitFor([&] { return platformGot("4 21=2 3.00") && platformGot("4 21=3 3.00"); }));
    // The platform stores the delay as an integer, so 3.00 arrives as 300.
    platform().inspect<sim::SimSound>([](sim::SimSound& s) { EXPECT_EQ(s.state.delays[3], 300); });
}

TEST_F(SoundLinkTest, LevelDetectorStreamsMovingLevelsAtACappedRate) {
    connectByHand();
    auto& levels = appRef.read(levelDetectorPrdr);
    appRef.read(soundSettingsPrdr).setLevelDetector();
    // A sequence of at least 2 means more than one level update has arrived.
    ASSERT_TRUE(waitFor([&] { return levels.state().sequence >= 2; }));
    const auto first = levels.state().levels;
    ASSERT_TRUE(waitFor([&] { return levels.state().levels != first; })) << "meters show life";
    EXPECT_TRUE(appRef.read(soundSettingsPrdr).state().levelDetectorOn()) << "the platform's echo";

    // The setting is a toggle, so a second call switches the detector off.
    appRef.read(soundSettingsPrdr).setLevelDetector();
    ASSERT_TRUE(waitFor([&] { return platformGot("4 2=32 0"); }));
    platform().inspect<sim::SimSound>([](sim::SimSound& s) { EXPECT_EQ(s.state.settings[32], 0); });
}

TEST_F(SoundLinkTest, PlatformKeepsGroupRulesAndReportsTheList) {
    connectByHand();
    // Not linked to the metadata logic here: a group write goes out directly.
    appRef.read(deviceCommandSenderProvider)("4 44=4 1");
    // The second group write moves output 4 out again, and the platform's echo updates the model.
    appRef.read(deviceCommandSenderProvider)("4 44=4 0");
    ASSERT_TRUE(waitFor([&] { return out().state().group[4] == 0; }));
    platform().inspect<sim::SimSound>([](sim::SimSound& s) {
        EXPECT_EQ(s.state.groups[4], 0);
        EXPECT_EQ(s.state.groups[0], 1) << "group 1 stayed at two members";
    });
}

// The metadata reads follow the connection on the UI clock, which the test moves.
class SoundLinkOnManualClock : public SoundLinkTest {
protected:
    std::shared_ptr<clock::UiClock> uiClock() override { return manualClock; }
};

TEST_F(SoundLinkOnManualClock, MetadataIsReadAfterConnectAndReachesTheModel) {
    using namespace std::chrono_literals;
    // Reading the metadata provider creates it, so it watches the connection before connectOnly
    // runs.
    appRef.container().read(audioChannelMetadataProvider);
    connectOnly();
    settleLink();
    // 600 ms after the connection the groups, then every 120 ms the group
    // names and the channel names.
    const std::vector<std::pair<std::chrono::milliseconds, std::string>> reads = {
        {600ms, "4 44*"}, {120ms, "4 16*"}, {120ms, "4 17*"}};
    for (const auto& [after, command] : reads) {
        // Stopping 1 ms short shows each read is not sent early, and the last millisecond shows it
        // is sent at exactly that delay. settleLink lets the link traffic finish after each step.
        manualClock->advance(after - 1ms);
        settleLink();
        EXPECT_FALSE(platformGot(command)) << command << " too early";
        manualClock->advance(1ms);
        settleLink();
        EXPECT_TRUE(platformGot(command)) << command;
    }
    EXPECT_TRUE(out().state().metadataReady);
    // Channel 13 having a name shows the channel name list was fully read.
    ASSERT_TRUE(out().state().channelNames[13]);

    const auto& model = out().state();
    EXPECT_EQ(model.groupNames[1], "Group 1") << "the platform's own default name";
    EXPECT_EQ(model.groupNames[7], "SPDIF");
    EXPECT_EQ(model.channelNames[12], std::optional<std::string>("SPDIF L"));
    EXPECT_EQ(model.group[12], 7);

    // Names are trimmed before they are sent.
    out().renameOutputChannel(3, " Sub ");
    ASSERT_TRUE(waitFor([&] { return out().state().channelNames[3] == std::optional<std::string>("Sub"); }));
    // assignOutputGroup reports acceptance; the group value itself arrives later through the echo.
    EXPECT_TRUE(out().assignOutputGroup(4, 0));
    ASSERT_TRUE(waitFor([&] { return out().state().group[4] == 0; }));
    EXPECT_TRUE(out().state().metadataReady);
}

TEST_F(SoundLinkTest, FilterWriteReachesEveryMemberOfTheGroup) {
    connectByHand();
    // Raw writes followed by reads make the platform answer for channel 1 as well. Channel 2,
    // outside that group, keeps a 0 dB band.
    send("4 18=0 3 1 1 -2.50 96 2.50");
    send("4 18 1 3");
    send("4 20=0 0 1 12 90 4 0.71");
    send("4 20*1");
    ASSERT_TRUE(waitFor([&] {
        return appRef.read(soundEqProvider[1]).state().eq[3].gain == -2.5 &&
               appRef.read(soundEqProvider[1]).state().hiPass.order == 4;
    }));
    EXPECT_EQ(appRef.read(soundEqProvider[0]).state().eq[3].frequency, 96);
    EXPECT_EQ(appRef.read(soundEqProvider[1]).state().hiPass.type, DspFilterType::linkwitzRileyHighPass);
    EXPECT_EQ(appRef.read(soundEqProvider[2]).state().eq[3].gain, 0.0);
}

TEST_F(SoundLinkTest, FilterEditReachesThePlatformAndIsReadBack) {
    appRef.container().read(audioChannelMetadataProvider);
    // The analog output count is reported before connecting so the filter platform knows the
    // channel layout.
    appRef.read(analogOutputCountProvider).report(12);
    auto& filters = appRef.read(audioFiltersPlatformProvider);
    connectOnly();
    ASSERT_TRUE(waitFor([&] { return out().state().metadataReady; }));

    // The channel's equalizer state is turned into a preview channel, one band gain is changed,
    // and the result is applied through the filter platform.
    const auto current = platformFilterChannel(appRef.read(soundEqProvider[0]).state());
    auto bands = current->bands();
    bands[4] = bands[4]->copyWith({.gain = -4.5});
    filters.apply(0, *current->copyWith({.bands = bands}));
    // After the write, the band is read back for both channels 0 and 1, shown by a read request
    // for each.
    ASSERT_TRUE(waitFor([&] { return platformGot("4 18 0 4") && platformGot("4 18 1 4"); }));
    EXPECT_TRUE(platformGot("4 18=0 4 1 1 -4.50 160 2.50"));
    platform().inspect<sim::SimSound>(
        [](sim::SimSound& s) { EXPECT_EQ(s.state.filters[1].bands[4].gain, -4.5); });
    // Once no reads are pending, the model for channel 1 holds the written gain and the order
    // reported by the platform.
    ASSERT_TRUE(waitFor([&] { return filters.pendingReads().empty(); }));
    EXPECT_EQ(appRef.read(soundEqProvider[1]).state().eq[4].gain, -4.5);
    EXPECT_EQ(appRef.read(soundEqProvider[1]).state().eq[4].order, 2) << "as read back from the platform";
}

} // namespace
} // namespace zelvo::testing
