#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

inline constexpr int kOutputCount = 14;
inline constexpr int kRegisterCount = 248;
inline constexpr int kVolumeMax = 60;
// Delays, phases and groups are lists of this length; only the outputs' (and
// for phases channels 0..25) entries are used, the rest are carried along.
inline constexpr int kChannelListLength = 44;
inline constexpr int kPhaseChannels = 26;
inline constexpr int kGroupCount = 8;
inline constexpr int kDigitalGroup = 7;
inline constexpr int kGroupCapacity = 2;
inline constexpr int kMaxDelayHundredths = 3000;

// The volume register of each output 0..13.
inline constexpr std::array<int, kOutputCount> kOutputRegisters = {30, 31, 33, 34, 36, 37, 39,
                                                                   40, 42, 43, 45, 46, 48, 49};
// The output whose volume register this is, or nothing.
std::optional<int> outputOfRegister(int reg);

struct AudioOutParam {
    int index = 0;
    int volume = 0;      // 0..60, 0 while muted
    int savedVolume = 0; // restored on unmute
    bool isMute = false;
    bool operator==(const AudioOutParam&) const = default;
};

using VolumeMap = std::map<int, AudioOutParam>;

// The value of every register of the space as the platform starts.
int registerDefault(int reg);

// The 17 registers the tool always knows: the outputs, master and the two
// pair volumes of the dashboard.
VolumeMap getDefaultVolume();
std::vector<double> getDefaultDelay();
std::vector<bool> getDefaultPhase();
std::vector<int> getDefaultGroup(bool pairedGroups = true);
std::vector<std::string> defaultGroupNames();

// The platform's rule of which outputs a group may hold.
bool outputGroupSupportsChannel(int output, int group);

// The tool's mirror of each output's volume, delay, phase, group and name.
// Records are immutable; the volume map is shared between records until it
// changes.
struct AudioOutModel {
    std::shared_ptr<const VolumeMap> volume = std::make_shared<const VolumeMap>(getDefaultVolume());
    std::vector<double> delay = getDefaultDelay();
    std::vector<bool> phase = getDefaultPhase();
    std::vector<int> group = getDefaultGroup();
    std::vector<std::optional<std::string>> channelNames =
        std::vector<std::optional<std::string>>(kOutputCount);
    std::vector<std::string> groupNames = defaultGroupNames();
    // The tool holds a confirmed group list of the connected platform; group
    // and name edits wait for it.
    bool metadataReady = false;

    struct Change {
        std::optional<std::shared_ptr<const VolumeMap>> volume{};
        std::optional<std::vector<double>> delay{};
        std::optional<std::vector<bool>> phase{};
        std::optional<std::vector<int>> group{};
        std::optional<std::vector<std::optional<std::string>>> channelNames{};
        std::optional<std::vector<std::string>> groupNames{};
        std::optional<bool> metadataReady{};
    };
    AudioOutModel copyWith(Change change) const;

    const AudioOutParam* entry(int reg) const;

    bool operator==(const AudioOutModel& other) const = default;
};

} // namespace zelvo
