/*
 * Holds the starting values of the audio output model: a default for each register, the initial
 * volume, delay, phase and group lists, group names and the rule for which outputs each group may
 * hold. `copyWith` copies the record and takes only the fields set in a `Change`, so the volume
 * map stays shared between records unless a new one is given.
 */
#include "app/pages/audio/backend/audio_out_model.h"

#include "app/components/state/copy_with.h"

namespace zelvo {

// A linear scan of the fourteen output registers, e.g. 33 gives output 2 and 32 gives nothing.
std::optional<int> outputOfRegister(int reg) {
    for (int o = 0; o < kOutputCount; ++o)
        if (kOutputRegisters[static_cast<size_t>(o)] == reg)
            return o;
    return std::nullopt;
}

// Defaults by range: register 0 gives 20, 1..9 give 0 and 10..13 give 60.
int registerDefault(int reg) {
    if (reg == 0)
        return 20;
    if (reg >= 1 && reg <= 9)
        return 0;
    if (reg >= 10 && reg <= 13)
        return 60;
    if (reg >= 14 && reg <= 28)
        return (reg - 14) % 3 == 0 ? 0 : 60; // five triples 0, 60, 60
    if (reg >= 29 && reg <= 49)
        return 60;
    // E.g. register 65 gives k = 15 / 14 = 1 and j = 1; j + k = 2 is even, so 60. Register 64
    // gives k = 1 and j = 0, which is odd, so 0.
    if (reg >= 50 && reg <= 217) {
        // Twelve blocks of 14: entry j of block k is on when j + k is even.
        const int k = (reg - 50) / kOutputCount;
        const int j = (reg - 50) % kOutputCount;
        return (j + k) % 2 == 0 ? 60 : 0;
    }
    // Registers 218..247 default to 60. A negative register or one past the space gives 0.
    if (reg >= 218 && reg < kRegisterCount)
        return 60;
    return 0;
}

VolumeMap getDefaultVolume() {
    VolumeMap map;
    for (int o = 0; o < kOutputCount; ++o)
        map[kOutputRegisters[static_cast<size_t>(o)]] = AudioOutParam{o, kVolumeMax, 0, false};
    // Master and the two pair volumes take indexes 14..16, after the outputs' 0..13. Master starts
    // at 20, its register default.
    map[0] = AudioOutParam{14, 20, 0, false};
    map[29] = AudioOutParam{15, kVolumeMax, 0, false};
    map[32] = AudioOutParam{16, kVolumeMax, 0, false};
    return map;
}

std::vector<double> getDefaultDelay() {
    return std::vector<double>(kChannelListLength, 0.0);
}

std::vector<bool> getDefaultPhase() {
    return std::vector<bool>(kChannelListLength, false);
}

// Paired: outputs 0 and 1 go to group 1, and so on up to 12 and 13 in group 7, which is the
// digital group. Unpaired: only 12 and 13 are in the digital group. Entries past the outputs stay
// 0.
std::vector<int> getDefaultGroup(bool pairedGroups) {
    std::vector<int> groups(kChannelListLength, 0);
    for (int o = 0; o < kOutputCount; ++o) {
        if (pairedGroups)
            groups[static_cast<size_t>(o)] = o / 2 + 1;
        else if (o >= 12)
            groups[static_cast<size_t>(o)] = kDigitalGroup;
    }
    return groups;
}

std::vector<std::string> defaultGroupNames() {
    return {"Без группы", "Group 1", "Group 2", "Group 3", "Group 4", "Group 5", "Group 6", "SPDIF"};
}

// Group 0 is open to every output. Analog outputs 0..11 take groups 1..6, and the digital outputs
// 12 and 13 take only group 7.
bool outputGroupSupportsChannel(int output, int group) {
    if (output < 0 || output >= kOutputCount || group < 0 || group >= kGroupCount)
        return false;
    if (group == 0)
        return true;
    if (output < 12)
        return group >= 1 && group <= 6;
    return group == kDigitalGroup;
}

AudioOutModel AudioOutModel::copyWith(Change change) const {
    AudioOutModel copy = *this;
    state::takeChange(copy.volume, change.volume);
    state::takeChange(copy.delay, change.delay);
    state::takeChange(copy.phase, change.phase);
    state::takeChange(copy.group, change.group);
    state::takeChange(copy.channelNames, change.channelNames);
    state::takeChange(copy.groupNames, change.groupNames);
    state::takeChange(copy.metadataReady, change.metadataReady);
    return copy;
}

// Null when the register is not in the map. The pointer lives only as long as this record's map.
const AudioOutParam* AudioOutModel::entry(int reg) const {
    auto it = volume->find(reg);
    return it == volume->end() ? nullptr : &it->second;
}

} // namespace zelvo
