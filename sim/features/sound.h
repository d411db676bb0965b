#pragma once

#include "sim/sim_feature.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::sim {

// Everything the platform keeps of the sound section; a preset slot holds
// one of these.
struct SimSoundState {
    static constexpr int kRegisters = 248;
    static constexpr int kSettings = 36;
    static constexpr int kSources = 6;
    static constexpr int kOutputs = 14;
    static constexpr int kPhaseChannels = 26;

    std::array<int, kRegisters> registers{};
    std::array<int, kSettings> settings{};
    int source = 0;
    // freqL, lvlL, freqH, lvlH of each source.
    std::array<std::array<int, 4>, kSources> loudness{};
    // Hundredths of a millisecond.
    std::array<int, kOutputs> delays{};
    std::array<bool, kPhaseChannels> phases{};
    std::array<int, kOutputs> groups{};

    struct Stage {
        bool enabled = false;
        int type = 0;
        double gain = 0;
        int frequency = 0;
        int order = 0;
        double q = 0;
    };
    struct Filters {
        std::array<Stage, 15> bands{};
        std::array<Stage, 2> crossovers{}; // high-pass, low-pass
        double gain = 0;
        int eqBypassed = 0; // wire value of command 19: 0 = equaliser active
    };
    std::array<Filters, kOutputs> filters{};
    std::array<std::string, 7> groupNames{};
    std::array<std::string, kOutputs> channelNames{};

    static SimSoundState initial();
};

// The platform's sound section: volumes, settings, source, loudness,
// delays, phases and output groups. It echoes every set as the reply the
// tool takes, answers the reads, and streams level frames "4 0 …" while the
// level detector (setting 32) is on.
class SimSound : public SimFeature {
public:
    static constexpr int kLevelDetectorSetting = 32;
    static constexpr std::chrono::milliseconds kLevelPeriod{20};

    SimSound();

    SimSoundState state = SimSoundState::initial();

    // The group list as the platform sends it: an open frame, one entry per
    // output, a close frame.
    std::vector<std::string> groupList() const;
    // The replies that report one filter stage or value of an output.
    std::string bandReply(int output, int band) const;
    std::string crossoverReply(int output, int side) const;
    std::string gainReply(int output) const;
    std::string bypassReply(int output) const;
    // The replies of the other reads, as they are sent.
    std::string settingReply(int index) const;
    std::string volumeReply(int reg) const;
    std::string loudnessReply(int source) const;
    std::string sourceReply() const;
    std::string delayReply(int output) const;
    std::string phaseReply(int channel) const;
    std::vector<std::string> nameReplies(int64_t command) const;
    // The outputs that share the output's group (itself alone in group 0).
    std::vector<int> members(int output) const;
    // One level frame with moving levels; `tick` counts frames.
    static std::vector<uint8_t> levelFrame(uint64_t tick);

private:
    void setSetting(int index, int value, SimContext& context);
    void installFilters();
    void installNames();
    bool groupAllowed(int output, int group) const;

    uint64_t _levelTick = 0;
};

} // namespace zelvo::sim
