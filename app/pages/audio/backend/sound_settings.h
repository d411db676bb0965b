#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"

#include <optional>
#include <vector>

namespace zelvo {

// The platform's 36 sound settings as last reported. The tool itself switches
// loudness compensation (entry 2) and the level detector (entry 32), and tracks
// the active preset (entry 1); every other entry only mirrors the platform.
struct SoundSettingsModel {
    static constexpr int kCount = 36;
    static constexpr int kActivePreset = 1;
    static constexpr int kVolumeMode = 2;
    static constexpr int kSource = 5;
    static constexpr int kLevelDetector = 32;
    // Entry 2 while loudness compensation is on; 1 while it is off.
    static constexpr int kLoudnessOn = 2;
    static constexpr int kLoudnessOff = 1;

    std::vector<int> values = defaults();

    static std::vector<int> defaults();
    // A copy with one entry replaced (any entry, not only volumes).
    SoundSettingsModel setVolume(int index, int value) const;
    bool loudnessOn() const { return values[kVolumeMode] == kLoudnessOn; }
    bool levelDetectorOn() const { return values[kLevelDetector] == 1; }

    bool operator==(const SoundSettingsModel&) const = default;
};

class SoundSettingsNotifier : public state::StateNotifier<SoundSettingsModel> {
public:
    explicit SoundSettingsNotifier(DeviceCommandSender sender);

    // 4 2 i v: entry i (0..35) becomes v, any integer.
    void update(const CommandMsg& msg);
    // Toggles loudness compensation and tells the platform.
    void setLoudness();
    // Toggles the level detector and tells the platform.
    void setLevelDetector();
    // Records the active preset (0..3; 0 = edited). The platform learns of
    // presets through the preset commands, so nothing is sent.
    void setActivePreset(int preset);
    void setDefault();

private:
    DeviceCommandSender _send;
};

// The preset number the platform last reported (command 9).
struct DspPresetReply {
    int preset = 0;
};

// Every reply is a new record, so a listener hears a repeated number too.
class DspPresetReplyNotifier : public state::StateNotifier<std::optional<DspPresetReply>> {
public:
    DspPresetReplyNotifier() : StateNotifier(std::nullopt) {}
    void reply(int preset) { setState(DspPresetReply{preset}); }
};

extern const state::Provider<SoundSettingsNotifier> soundSettingsPrdr;
extern const state::Provider<DspPresetReplyNotifier> dspPresetReplyProvider;

} // namespace zelvo
