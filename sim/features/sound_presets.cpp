/*
 * Keeps three saved copies of the sound state and answers the section 4 preset commands against
 * the live state held by the SimSound feature. A save copies the live state into a slot. A load
 * copies a slot back, keeps the platform-owned fields of the live state, then sends a snapshot.
 * The snapshot is the start frame, then the burst that burst() builds from SimSound's reply
 * methods in a fixed order, then an end frame whose count and hash burstHash() takes over exactly
 * those texts. snapshotFault lets a test make the frames disagree with the burst.
 */
#include "sim/features/sound_presets.h"

namespace zelvo::sim {

namespace {

constexpr int64_t kPresetSection = 4;
constexpr int64_t kPresetCommand = 9;
constexpr int64_t kSaveCommand = 11;
constexpr int64_t kGroupNames = 16;
constexpr int64_t kChannelNames = 17;
constexpr int kActivePresetSetting = 1;
constexpr const char* kStartFrame = "4 35 1 2";

std::string presetReply(int preset) {
    return "4 9 " + std::to_string(preset);
}

// The context must hold a SimSound feature, since the result of feature() is dereferenced as it
// is.
SimSoundState& soundState(SimContext& context) {
    return context.feature<SimSound>()->state;
}

} // namespace

// This order is both the wire order and the hashed order, so reordering it changes every
// snapshot's hash. Leaving aside the group list and the name lines, it yields 2 + 36 + 248 + 6 +
// 14 + 26 + 14 × 19 = 598 replies.
std::vector<std::string> SimSoundPresets::burst(const SimSound& sound) {
    const SimSoundState& s = sound.state;
    std::vector<std::string> texts{presetReply(s.settings[kActivePresetSetting]), sound.sourceReply()};
    for (int i = 0; i < SimSoundState::kSettings; ++i)
        texts.push_back(sound.settingReply(i));
    for (int r = 0; r < SimSoundState::kRegisters; ++r)
        texts.push_back(sound.volumeReply(r));
    for (int source = 0; source < SimSoundState::kSources; ++source)
        texts.push_back(sound.loudnessReply(source));
    for (int o = 0; o < SimSoundState::kOutputs; ++o)
        texts.push_back(sound.delayReply(o));
    for (int c = 0; c < SimSoundState::kPhaseChannels; ++c)
        texts.push_back(sound.phaseReply(c));
    for (const auto& line : sound.groupList())
        texts.push_back(line);
    // Group names (command 16) come before channel names (command 17), each in the form SimSound
    // formats them.
    for (int64_t names : {kGroupNames, kChannelNames})
        for (auto& line : sound.nameReplies(names))
            texts.push_back(std::move(line));
    // Each output gives 15 bands, the high-pass and low-pass crossovers, the gain and the bypass:
    // 19 replies, so 266 for the 14 outputs.
    for (int o = 0; o < SimSoundState::kOutputs; ++o) {
        for (int band = 0; band < 15; ++band)
            texts.push_back(sound.bandReply(o, band));
        texts.push_back(sound.crossoverReply(o, 0));
        texts.push_back(sound.crossoverReply(o, 1));
        texts.push_back(sound.gainReply(o));
        texts.push_back(sound.bypassReply(o));
    }
    return texts;
}

// FNV-1a over each text followed by '\n', as if the texts were joined as lines. For example, {"a"}
// hashes the two bytes 'a' and '\n', and an empty list returns the start value unchanged.
uint32_t SimSoundPresets::burstHash(const std::vector<std::string>& texts) {
    uint32_t hash = 0x811C9DC5u;
    for (const auto& text : texts) {
        for (unsigned char byte : text + '\n')
            hash = (hash ^ byte) * 0x01000193u;
    }
    return hash;
}

void SimSoundPresets::sendSnapshot(const SimSound& sound, SimContext& context) const {
    // The start frame goes out even under silentAfterStart, so a test sees a snapshot that begins
    // and never ends.
    context.reply(kStartFrame);
    if (snapshotFault == SnapshotFault::silentAfterStart)
        return;
    const auto texts = burst(sound);
    for (const auto& text : texts)
        context.reply(text);
    // Count and hash come from the true burst; each fault then spoils just one of them: wrongCount
    // sends one less, wrongHash flips the lowest bit.
    uint64_t count = texts.size();
    uint32_t hash = burstHash(texts);
    if (snapshotFault == SnapshotFault::wrongCount)
        --count;
    if (snapshotFault == SnapshotFault::wrongHash)
        hash ^= 1u;
    context.reply("4 35 0 " + std::to_string(count) + " " + std::to_string(hash));
}

SimSoundPresets::SimSoundPresets() {
    presetSlots.fill(SimSoundState::initial());
    on(kPresetSection, kPresetCommand, [this](const SimCommand& c, SimContext& context) {
        SimSoundState& present = soundState(context);
        // Any operator other than '=' is treated as a read and answered with the active preset
        // held in setting 1.
        if (c.op != '=') {
            context.reply(presetReply(present.settings[kActivePresetSetting]));
            return;
        }
        const auto n = c.intArg(0);
        // Only slots 1..kSlots can be loaded; 0, an out-of-range number or a non-integer argument
        // gets no reply at all.
        if (!n || *n < 1 || *n > kSlots)
            return;
        // A copy, so the slot stays as it was saved while the copy's platform-owned fields are
        // overwritten below.
        SimSoundState loaded = presetSlots[static_cast<size_t>(*n - 1)];
        loaded.groups = present.groups;
        loaded.groupNames = present.groupNames;
        loaded.channelNames = present.channelNames;
        // Keeping the live level detector value means a load neither starts nor stops the level
        // stream.
        loaded.settings[SimSound::kLevelDetectorSetting] = present.settings[SimSound::kLevelDetectorSetting];
        loaded.settings[kActivePresetSetting] = static_cast<int>(*n);
        present = loaded;
        sendSnapshot(*context.feature<SimSound>(), context);
    });
    on(kPresetSection, kSaveCommand, [this](const SimCommand& c, SimContext& context) {
        const auto n = c.intArg(0);
        // Save takes 0..kSlots; 0 only sets setting 1 to 0 and stores nothing, yet is still
        // answered.
        if (c.op != '=' || !n || *n < 0 || *n > kSlots)
            return;
        SimSoundState& present = soundState(context);
        // Set before the copy below, so the stored slot already carries its own number.
        present.settings[kActivePresetSetting] = static_cast<int>(*n);
        if (*n > 0)
            presetSlots[static_cast<size_t>(*n - 1)] = present;
        context.reply(presetReply(static_cast<int>(*n)));
    });
}

} // namespace zelvo::sim
