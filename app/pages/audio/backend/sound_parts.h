#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

#include <vector>

namespace zelvo {

// The part receivers of the sound section. They hold no state: each call
// looks up the current notifier in the app-wide container and hands it the
// whole message, which the notifier checks.
class AudioOut {
public:
    void receiverVolume(const CommandMsg& msg);
    void receiverDelay(const CommandMsg& msg);
    void receiverPhase(const CommandMsg& msg);
    void setDefault();
};

class SoundSource {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

class SoundSettings {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

class SoundFilter {
public:
    void receiverEq(const CommandMsg& msg);
    void receiverBypass(const CommandMsg& msg);
    void receiverCrossover(const CommandMsg& msg);
    void receiverGain(const CommandMsg& msg);
    void receiverGroup(const CommandMsg& msg);
    void setDefault();
};

class AudioEffects {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

enum class CurrentFilterType { equalizer };

// Channel grouping flags of command 14; no screen reads them.
struct SoundModel {
    static constexpr int kFlags = 8;
    int value = 0;
    CurrentFilterType filterType = CurrentFilterType::equalizer;
    std::vector<bool> grouped = std::vector<bool>(kFlags, true);
    bool operator==(const SoundModel&) const = default;
};

class SoundModelNotifier : public state::StateNotifier<SoundModel> {
public:
    SoundModelNotifier() : StateNotifier(SoundModel{}) {}
    // 4 14 g v: flag g is cleared by a v of exactly "0", set by anything else.
    void getGrouped(const CommandMsg& msg);
    // Six flags of `pairedGroups`, then true, then false.
    const SoundModel& resetSnapshotDefaults(bool pairedGroups);
};

extern const state::Provider<SoundModelNotifier> deviceSoundPrdr;

} // namespace zelvo
