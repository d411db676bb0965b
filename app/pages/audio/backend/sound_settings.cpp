/*
 * Keeps the 36 sound settings and republishes them whole on every change. Each change builds a
 * modified copy with setVolume and hands it to setState. Platform replies come in through update.
 * setLoudness and setLevelDetector change local state first and then send the matching set command
 * through the injected sender, while setActivePreset and setDefault change only local state. Two
 * providers create the notifiers when first read.
 */
#include "app/pages/audio/backend/sound_settings.h"

#include <string>

namespace zelvo {

// Every entry starts at 1 and the listed ones are overridden. Entry 2 starts at kLoudnessOn, so
// loudness compensation is on by default, and the active preset (entry 1) and the level detector
// (entry 32) start at 0.
std::vector<int> SoundSettingsModel::defaults() {
    std::vector<int> values(kCount, 1);
    values[0] = 0;
    values[1] = 0;
    values[2] = 2;
    values[3] = 0;
    values[4] = 1;
    values[5] = 0;
    values[32] = 0;
    values[33] = 20;
    values[34] = 60;
    values[35] = 70;
    return values;
}

// An index outside 0..size-1 gives back an unchanged copy rather than failing.
SoundSettingsModel SoundSettingsModel::setVolume(int index, int value) const {
    SoundSettingsModel copy = *this;
    if (index >= 0 && index < static_cast<int>(copy.values.size()))
        copy.values[static_cast<size_t>(index)] = value;
    return copy;
}

SoundSettingsNotifier::SoundSettingsNotifier(DeviceCommandSender sender)
    : StateNotifier(SoundSettingsModel{}), _send(std::move(sender)) {}

void SoundSettingsNotifier::update(const CommandMsg& msg) {
    if (msg.split.size() < 4)
        return;
    auto index = msg.intAt(2);
    auto value = msg.intAt(3);
    // Words 2 and 3 must both parse, the index must lie in 0..35, and the value must fit a 32-bit
    // int before the narrowing casts. Otherwise the message is dropped without a state change.
    if (!index || !value || *index < 0 || *index >= SoundSettingsModel::kCount || *value < INT32_MIN ||
        *value > INT32_MAX)
        return;
    setState(state().setVolume(static_cast<int>(*index), static_cast<int>(*value)));
}

void SoundSettingsNotifier::setLoudness() {
    // Only the exact kLoudnessOn value counts as on, so any other stored value, not only
    // kLoudnessOff, switches to on.
    const int next =
        state().loudnessOn() ? SoundSettingsModel::kLoudnessOff : SoundSettingsModel::kLoudnessOn;
    setState(state().setVolume(SoundSettingsModel::kVolumeMode, next));
    // State changes before the send. For example, with loudness currently on, this sends "4 2=2
    // 1".
    _send("4 2=" + std::to_string(SoundSettingsModel::kVolumeMode) + " " + std::to_string(next));
}

void SoundSettingsNotifier::setLevelDetector() {
    // Any nonzero value counts as on, so a stored 5 switches to 0.
    const int next = state().values[SoundSettingsModel::kLevelDetector] == 0 ? 1 : 0;
    setState(state().setVolume(SoundSettingsModel::kLevelDetector, next));
    _send("4 2=" + std::to_string(SoundSettingsModel::kLevelDetector) + " " + std::to_string(next));
}

void SoundSettingsNotifier::setActivePreset(int preset) {
    // Out-of-range presets and a repeat of the current preset return early, so listeners are not
    // notified for them.
    if (preset < 0 || preset > 3 || state().values[SoundSettingsModel::kActivePreset] == preset)
        return;
    setState(state().setVolume(SoundSettingsModel::kActivePreset, preset));
}

void SoundSettingsNotifier::setDefault() {
    // Restores the defaults() values locally; nothing is sent to the platform.
    setState(SoundSettingsModel{});
}

const state::Provider<SoundSettingsNotifier>
    soundSettingsPrdr("soundSettingsPrdr", [](state::ProviderContainer& c) {
        // The notifier gets the device command sender read from the same container, so its set
        // commands go out through that shared sender.
        return std::make_shared<SoundSettingsNotifier>(c.read(deviceCommandSenderProvider));
    });

const state::Provider<DspPresetReplyNotifier>
    dspPresetReplyProvider("dspPresetReplyProvider", [](state::ProviderContainer&) {
        return std::make_shared<DspPresetReplyNotifier>();
    });

} // namespace zelvo
