#pragma once

#include "sim/features/sound.h"
#include "sim/sim_feature.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::sim {

// The platform's three sound presets and its state snapshot. "4 11=n" keeps
// the present sound state in slot n (1..3) and answers "4 9 n" ("4 11=0"
// leaves preset mode and answers "4 9 0"); "4 9=n" loads slot n and sends the
// snapshot: the start frame "4 35 1 2", a reply for every value of the sound
// state, and the end frame "4 35 0 count hash" with the number of those
// replies and the 32-bit FNV-1a hash of their texts, each followed by a line
// feed. Output groups, names and the level detector belong to the platform,
// not to a preset: a load keeps them.
class SimSoundPresets : public SimFeature {
public:
    static constexpr int kSlots = 3;

    // What a test can make the next snapshots do wrong.
    enum class SnapshotFault { none, wrongCount, wrongHash, silentAfterStart };

    SimSoundPresets();

    std::array<SimSoundState, kSlots> presetSlots;
    SnapshotFault snapshotFault = SnapshotFault::none;

    // The burst of a snapshot of `sound`, frames left out.
    static std::vector<std::string> burst(const SimSound& sound);
    static uint32_t burstHash(const std::vector<std::string>& texts);

private:
    void sendSnapshot(const SimSound& sound, SimContext& context) const;
};

} // namespace zelvo::sim
