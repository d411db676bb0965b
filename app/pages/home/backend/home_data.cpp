/*
 * Maps the dashboard's three volumes to registers and names, flattens the volume map, source index
 * and sound settings into the record the dashboard draws, and runs the dashboard's actions through
 * the provider container. The free functions hold every value they return to its range, so the
 * view never has to check bounds. Each HomeActions method reads the link state at the moment it
 * runs and returns early unless connected, so a dashboard left on screen after the link dropped
 * sends nothing. readOutputVisibility copies the stored per-output visibility flags into the
 * filter models.
 */
#include "app/pages/home/backend/home_data.h"

#include "app/components/preferences/preferences_provider.h"
#include "app/driver/connection_state.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/protocol/volume_registers.h"

#include <algorithm>
#include <string>

namespace zelvo {

std::string_view homeVolumeName(HomeVolume volume) {
    switch (volume) {
    case HomeVolume::master:
        return "master";
    case HomeVolume::subwoofer:
        return "subwoofer";
    case HomeVolume::tweeter:
        return "tweeter";
    }
    // Reached only for a value outside the three enumerators, which falls back to master's name.
    return "master";
}

int homeVolumeRegister(HomeVolume volume) {
    switch (volume) {
    case HomeVolume::master:
        return static_cast<int>(Volume::master);
    case HomeVolume::subwoofer:
        return static_cast<int>(Volume::ch1L_2R);
    case HomeVolume::tweeter:
        return static_cast<int>(Volume::ch3L_4R);
    }
    // Same fallback as above: an unknown enumerator maps to register 0, master's register.
    return 0;
}

int shownVolume(const AudioOutParam& param) {
    return param.isMute ? param.savedVolume : param.volume;
}

namespace {

int shownVolumeOf(const VolumeMap& volumes, HomeVolume volume) {
    auto at = volumes.find(homeVolumeRegister(volume));
    // A register missing from the map shows 0; a stored value is clamped, so a shown 75 becomes
    // 60.
    return at == volumes.end() ? 0 : std::clamp(shownVolume(at->second), 0, kVolumeMax);
}

} // namespace

HomeDashboardData homeDashboardData(const VolumeMap& volumes, int source, const SoundSettingsModel& settings,
                                    bool connected) {
    return HomeDashboardData{.master = shownVolumeOf(volumes, HomeVolume::master),
                             .subwoofer = shownVolumeOf(volumes, HomeVolume::subwoofer),
                             .tweeter = shownVolumeOf(volumes, HomeVolume::tweeter),
                             .source = std::clamp(source, 0, kDspSourceCount - 1),
                             .loudness = settings.loudnessOn(),
                             .level = settings.levelDetectorOn(),
                             .connected = connected};
}

std::optional<int> homeVolumeTarget(int current, int steps) {
    const int target = std::clamp(current + steps, 0, kVolumeMax);
    // Example: current 58 plus 5 steps clamps to 60 and is returned; current 60 plus 3 also gives
    // 60, so nothing is returned and no write follows.
    if (target == current)
        return std::nullopt;
    return target;
}

std::pair<double, double> homeSourceLevels(const LevelDetectorBuffer& buffer, int source) {
    // A negative source, or one whose right byte lies past the buffer, reads as silence; a byte of
    // 255 gives 1.0 and 128 about 0.502.
    if (source < 0 || LevelDetectorBuffer::sourceRight(source) >= buffer.bytes.size())
        return {0, 0};
    return {buffer.bytes[LevelDetectorBuffer::sourceLeft(source)] / 255.0,
            buffer.bytes[LevelDetectorBuffer::sourceRight(source)] / 255.0};
}

void readOutputVisibility(state::ProviderContainer& container) {
    PreferencesStore* store = nullptr;
    try {
        store = &container.read(preferencesProvider);
    } catch (const PreferencesNotReadyError&) {
        // Reading the store throws while preferences are not ready; the models then keep their
        // current visibility.
        return;
    }
    for (int i = 0; i < kFilterOutputs; ++i) {
        const std::string key = "visabylityPref" + std::to_string(i);
        if (!store->contains(key))
            continue;
        // Only a key that is present and yields a value from getBool changes its output; other
        // outputs are left as they are.
        if (auto visible = store->getBool(key)) {
            auto& eq = container.read(soundEqProvider[static_cast<size_t>(i)]);
            // copyWith changes visibility alone, so the rest of the filter state survives the
            // replace.
            eq.replace(eq.state().copyWith({.visibility = *visible}));
        }
    }
}

bool HomeActions::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

void HomeActions::changeVolume(HomeVolume volume, int steps) const {
    if (!connected())
        return;
    auto& notifier = _container.read(audioOutPdr);
    const int reg = homeVolumeRegister(volume);
    const AudioOutParam* param = notifier.state().entry(reg);
    // A register with no entry counts as 0, so the first step up writes the step count itself,
    // clamped.
    const int current = param ? std::clamp(shownVolume(*param), 0, kVolumeMax) : 0;
    if (auto target = homeVolumeTarget(current, steps))
        notifier.setVolumeOnDevice(reg, *target);
}

void HomeActions::selectSource(int index) const {
    if (!connected())
        return;
    if (auto source = dspSourceFromCode(index))
        _container.read(deviceSourcePrdr).updateUi(*source);
}

void HomeActions::toggleLoudness() const {
    if (connected())
        _container.read(soundSettingsPrdr).setLoudness();
}

void HomeActions::toggleLevel() const {
    if (connected())
        _container.read(soundSettingsPrdr).setLevelDetector();
}

void HomeActions::playback(int code) const {
    // For example, kPlayPause sends "1 16=18".
    if (connected())
        _container.read(deviceCommandSenderProvider)("1 16=" + std::to_string(code));
}

} // namespace zelvo
