/*
 * Keeps the loudness compensation of every DSP source in notifier state and mirrors local edits to
 * the device as text commands. loudness and resetSource update the state first, then send one "4
 * 4=" command per parameter. requestAll asks for everything, and rxLoudness stores the replies
 * without sending anything.
 */
#include "app/pages/audio/backend/audio_effects.h"

#include "app/components/state/copy_with.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <algorithm>
#include <string>

namespace zelvo {

namespace {
// A received parameter is a 16-bit signed value on the platform.
constexpr int64_t kReceivedMax = 32767;
// rxLoudness needs seven words: two command words, the source at index 2, then four values at 3 to
// 6.
constexpr size_t kLoudnessWords = 7;

// Written as source code, the parameter's enum index and the value, e.g. source code 1, lvlLP, 60
// gives "4 4=1 1 60".
void sendParameter(const DeviceCommandSender& send, DspSource source, LoudnessParram parram, int value) {
    send("4 4=" + std::to_string(dspSourceCode(source)) + " " + std::to_string(static_cast<int>(parram)) +
         " " + std::to_string(value));
}
} // namespace

Loundess Loundess::copyWith(const Change& change) const {
    Loundess copy = *this;
    state::takeChange(copy.freqL, change.freqL);
    state::takeChange(copy.lvlL, change.lvlL);
    state::takeChange(copy.freqH, change.freqH);
    state::takeChange(copy.lvlH, change.lvlH);
    return copy;
}

int Loundess::valueOf(LoudnessParram parram) const {
    switch (parram) {
    case LoudnessParram::freqLP:
        return freqL;
    case LoudnessParram::lvlLP:
        return lvlL;
    case LoudnessParram::freqHP:
        return freqH;
    case LoudnessParram::lvlHP:
        return lvlH;
    }
    return 0;
}

AudioEffectsNotifier::AudioEffectsNotifier(DeviceCommandSender sender)
    : StateNotifier(AudioEffectsModel{}), _send(std::move(sender)) {}

void AudioEffectsNotifier::loudness(DspSource source, const Loundess& value, LoudnessParram parram) {
    // The source code doubles as the index into sources, which holds kDspSourceCount records.
    const auto at = static_cast<size_t>(dspSourceCode(source));
    const Loundess& current = state().sources[at];
    Loundess next = current;
    int limited = 0;
    switch (parram) {
    case LoudnessParram::freqLP:
        // Only the named field of value is read, the rest comes from current; e.g. freqL 80 is
        // limited to 60.
        next.freqL = limited = std::clamp(value.freqL, Loundess::kFreqLMin, Loundess::kFreqLMax);
        break;
    case LoudnessParram::lvlLP:
        next.lvlL = limited = std::clamp(value.lvlL, Loundess::kLevelMin, Loundess::kLevelMax);
        break;
    case LoudnessParram::freqHP:
        next.freqH = limited = std::clamp(value.freqH, Loundess::kFreqHMin, Loundess::kFreqHMax);
        break;
    case LoudnessParram::lvlHP:
        next.lvlH = limited = std::clamp(value.lvlH, Loundess::kLevelMin, Loundess::kLevelMax);
        break;
    }
    // An edit that equals the stored value after limiting, say 80 when 60 is stored, neither
    // notifies nor sends.
    if (next == current)
        return;
    modify([&](AudioEffectsModel& m) { m.sources[at] = next; });
    sendParameter(_send, source, parram, limited);
}

void AudioEffectsNotifier::resetSource(DspSource source) {
    // Unlike loudness, all four are sent even when the record already held the defaults.
    const Loundess defaults;
    modify([&](AudioEffectsModel& m) { m.sources[static_cast<size_t>(dspSourceCode(source))] = defaults; });
    for (auto parram :
         {LoudnessParram::freqLP, LoudnessParram::lvlLP, LoudnessParram::freqHP, LoudnessParram::lvlHP})
        sendParameter(_send, source, parram, defaults.valueOf(parram));
}

void AudioEffectsNotifier::requestAll() {
    _send("4 4*");
}

void AudioEffectsNotifier::rxLoudness(const CommandMsg& msg) {
    // Short replies are dropped whole.
    if (msg.split.size() < kLoudnessWords)
        return;
    auto source = msg.intAt(2);
    if (!source || *source < 0 || *source >= kDspSourceCount)
        return;
    int values[4];
    for (size_t i = 0; i < 4; ++i) {
        auto v = msg.intAt(3 + i);
        // Any missing, negative or above-32767 value drops the whole reply, so a record is never
        // half updated; values outside the edit ranges are kept.
        if (!v || *v < 0 || *v > kReceivedMax)
            return;
        values[i] = static_cast<int>(*v);
    }
    modify([&](AudioEffectsModel& m) {
        m.sources[static_cast<size_t>(*source)] = Loundess{values[0], values[1], values[2], values[3]};
    });
}

void AudioEffectsNotifier::setDefault() {
    setState(AudioEffectsModel{});
}

const state::Provider<AudioEffectsNotifier>
    audioEffectsPdr("audioEffectsPdr", [](state::ProviderContainer& c) {
        return std::make_shared<AudioEffectsNotifier>(c.read(deviceCommandSenderProvider));
    });

} // namespace zelvo
