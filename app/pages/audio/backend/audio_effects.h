#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/dsp_source.h"

#include <optional>
#include <vector>

namespace zelvo {

// The four loudness compensation parameters; the index is the wire code.
enum class LoudnessParram { freqLP, lvlLP, freqHP, lvlHP };

// Loudness compensation of one source: the low and high corner frequencies in
// Hz and their levels.
struct Loundess {
    static constexpr int kFreqLMin = 10, kFreqLMax = 60;
    static constexpr int kLevelMin = 0, kLevelMax = 96;
    static constexpr int kFreqHMin = 7000, kFreqHMax = 20000;

    int freqL = 15;
    int lvlL = 50;
    int freqH = 14000;
    int lvlH = 50;

    struct Change {
        std::optional<int> freqL{}, lvlL{}, freqH{}, lvlH{};
    };
    Loundess copyWith(const Change& change) const;
    // The parameter's value in this record.
    int valueOf(LoudnessParram parram) const;

    bool operator==(const Loundess&) const = default;
};

struct AudioEffectsModel {
    std::vector<Loundess> sources = std::vector<Loundess>(kDspSourceCount);
    bool operator==(const AudioEffectsModel&) const = default;
};

class AudioEffectsNotifier : public state::StateNotifier<AudioEffectsModel> {
public:
    explicit AudioEffectsNotifier(DeviceCommandSender sender);

    // Takes from `value` only the parameter `parram` names, limited to its
    // edit range, and sends it when the source's record changes.
    void loudness(DspSource source, const Loundess& value, LoudnessParram parram);
    // The defaults for the source, all four always sent.
    void resetSource(DspSource source);
    // Asks the platform for the parameters of every source ("4 4*"); its
    // replies come to `rxLoudness`.
    void requestAll();
    // 4 4 s fL lL fH lH as received; the edit ranges do not apply.
    void rxLoudness(const CommandMsg& msg);
    void setDefault();

private:
    DeviceCommandSender _send;
};

extern const state::Provider<AudioEffectsNotifier> audioEffectsPdr;

} // namespace zelvo
