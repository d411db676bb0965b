/*
 * Checks the home page data helpers: stepping a volume within its range, building the dashboard
 * record from volume registers and sound settings, reading source levels from the level detector
 * buffer, and loading stored output visibility into the sound EQ providers at start.
 */
#include "app/components/preferences/preferences_provider.h"
#include "app/components/preferences/preferences_store.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/home/backend/home_data.h"
#include "app/pages/home/view/home_page.h"

#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(HomeData, VolumeStepsStopAtTheEndsOfTheRange) {
    struct Case {
        int current, steps;
        std::optional<int> target;
    } cases[] = {
        {20, 1, 21}, {60, 1, std::nullopt}, {60, -3, 57},          {0, -1, std::nullopt},
        {58, 5, 60}, {3, -10, 0},           {20, 0, std::nullopt},
    };
    // Targets stay within 0 to 60. A step past an end clamps to it, as 58 + 5 gives 60, while a
    // step from the end or a step of zero gives nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(homeVolumeTarget(c.current, c.steps), c.target) << c.current << " + " << c.steps;
}

TEST(HomeData, RecordTakesShownVolumesAndTheTwoSwitches) {
    VolumeMap volumes = getDefaultVolume();
    volumes[0] = AudioOutParam{14, 0, 20, true}; // muted: its saved volume shows
    volumes[29] = AudioOutParam{15, 33, 0, false};
    volumes[32] = AudioOutParam{16, 41, 12, false};
    SoundSettingsModel settings;
    settings = settings.setVolume(SoundSettingsModel::kVolumeMode, SoundSettingsModel::kLoudnessOn);
    settings = settings.setVolume(SoundSettingsModel::kLevelDetector, 1);
    // The record takes register 0's third field because it is muted and the second field of
    // registers 29 and 32. It passes 3 and the last flag through, and turns loudness on and level
    // detector 1 into true flags.
    const HomeDashboardData data = homeDashboardData(volumes, 3, settings, true);
    EXPECT_EQ(data, (HomeDashboardData{20, 33, 41, 3, true, true, true}));
    settings = settings.setVolume(SoundSettingsModel::kLevelDetector, 2);
    EXPECT_FALSE(homeDashboardData(volumes, 3, settings, false).level);
    EXPECT_EQ(homeVolumeRegister(HomeVolume::master), 0);
    EXPECT_EQ(homeVolumeRegister(HomeVolume::subwoofer), 29);
    EXPECT_EQ(homeVolumeRegister(HomeVolume::tweeter), 32);
}

TEST(HomeData, SourceLevelsComeFromTheirTwoBytes) {
    LevelDetectorBuffer buffer;
    // Source n reads bytes 2n + 8 and 2n + 9, each scaled by 255: 255 gives 1.0 and 51 gives 0.2.
    buffer.bytes[2 * 5 + 8] = 255;
    buffer.bytes[2 * 5 + 9] = 51;
    EXPECT_EQ(homeSourceLevels(buffer, 5), (std::pair{1.0, 0.2}));
    EXPECT_EQ(homeSourceLevels(buffer, 0), (std::pair{0.0, 0.0}));
    EXPECT_EQ(homeSourceLevels(buffer, 30), (std::pair{0.0, 0.0}));
}

TEST(HomeData, StartTakesEachStoredOutputVisibility) {
    auto store = std::make_shared<MemoryPreferencesStore>();
    store->setBool("visabylityPref0", true);
    store->setBool("visabylityPref13", true);
    store->setBool("visabylityPref4", false);
    store->setString("visabylityPref6", "да"); // not a flag: left as it is
    store->setBool("visabylityPref14", true);  // no such output
    state::ProviderContainer container({state::overrideWith(
        preferencesProvider,
        [store](state::ProviderContainer&) -> std::shared_ptr<PreferencesStore> { return store; })});
    const auto visible = [&container](int output) {
        return container.read(soundEqProvider[static_cast<size_t>(output)]).state().visibility;
    };
    // Outputs 4, 6 and 7 start visible, so the test can tell a replaced flag from one left alone.
    for (int output : {4, 6, 7}) {
        auto& eq = container.read(soundEqProvider[static_cast<size_t>(output)]);
        eq.replace(eq.state().copyWith({.visibility = true}));
    }

    Home::initL(container);
    EXPECT_TRUE(visible(0));
    EXPECT_TRUE(visible(13));
    EXPECT_FALSE(visible(4)) << "a stored false replaces the flag";
    EXPECT_TRUE(visible(6));
    EXPECT_TRUE(visible(7)) << "no key: unchanged";
    EXPECT_FALSE(visible(1));
}

} // namespace
} // namespace zelvo
