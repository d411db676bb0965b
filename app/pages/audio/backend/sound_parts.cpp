/*
 * Forwards sound-section commands to the app-wide notifiers and keeps the channel grouping flags.
 * The filter commands tied to an output share one lookup: it reads the output number from the
 * message's third field and drops the message when that field is missing or out of range.
 * SoundModelNotifier sets one of eight grouping flags from command 14, and a snapshot reset
 * rebuilds the whole list.
 */
#include "app/pages/audio/backend/sound_parts.h"

#include "app/components/state/app_ref.h"
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/sound_settings.h"

namespace zelvo {

void AudioOut::receiverVolume(const CommandMsg& msg) {
    appRef.read(audioOutPdr).getVolumeFromDevice(msg);
}
void AudioOut::receiverDelay(const CommandMsg& msg) {
    appRef.read(audioOutPdr).getDelayFromDevice(msg);
}
void AudioOut::receiverPhase(const CommandMsg& msg) {
    appRef.read(audioOutPdr).getPhaseFromDevice(msg);
}
void AudioOut::setDefault() {
    appRef.read(audioOutPdr).setDefault();
}

void SoundSource::receiver(const CommandMsg& msg) {
    // An unrecognised source code leaves the current source unchanged.
    if (auto source = dspSourceFromCode(msg.value))
        appRef.read(deviceSourcePrdr).update(*source);
}
void SoundSource::setDefault() {
    appRef.read(deviceSourcePrdr).update(DspSource::usb);
}

void SoundSettings::receiver(const CommandMsg& msg) {
    appRef.read(soundSettingsPrdr).update(msg);
}
void SoundSettings::setDefault() {
    appRef.read(soundSettingsPrdr).setDefault();
}

namespace {
// The output's notifier, or none when the value word names no output.
DspEqNotifier* outputNotifier(const CommandMsg& msg) {
    auto output = msg.intAt(2);
    // Outputs 0 up to kFilterOutputs − 1 are accepted; a missing number, a negative one or one
    // equal to kFilterOutputs yields null, and the caller then does nothing.
    if (!output || *output < 0 || *output >= kFilterOutputs)
        return nullptr;
    return &appRef.read(soundEqProvider[static_cast<size_t>(*output)]);
}
} // namespace

void SoundFilter::receiverEq(const CommandMsg& msg) {
    if (auto* n = outputNotifier(msg))
        n->updateEq(msg);
}
void SoundFilter::receiverBypass(const CommandMsg& msg) {
    if (auto* n = outputNotifier(msg))
        n->getBypass(msg);
}
void SoundFilter::receiverCrossover(const CommandMsg& msg) {
    if (auto* n = outputNotifier(msg))
        n->updateCrossover(msg);
}
void SoundFilter::receiverGain(const CommandMsg& msg) {
    if (auto* n = outputNotifier(msg))
        n->getGain(msg);
}
void SoundFilter::receiverGroup(const CommandMsg& msg) {
    appRef.read(deviceSoundPrdr).getGrouped(msg);
}
void SoundFilter::setDefault() {
    // Resets the notifier of every output, not only those that have received messages.
    for (const auto& provider : soundEqProvider)
        appRef.read(provider).defaultAll();
}

void AudioEffects::receiver(const CommandMsg& msg) {
    // Only command 4 reaches the loudness handler, even though this receiver takes any message.
    if (msg.command == 4)
        appRef.read(audioEffectsPdr).rxLoudness(msg);
}
void AudioEffects::setDefault() {
    appRef.read(audioEffectsPdr).setDefault();
}

void SoundModelNotifier::getGrouped(const CommandMsg& msg) {
    auto flag = msg.intAt(2);
    // Needs at least four fields and a flag number from 0 to 7; "4 14 3 0" clears flag 3, and "4
    // 14 3 1" sets it.
    if (msg.split.size() < 4 || !flag || *flag < 0 || *flag >= SoundModel::kFlags)
        return;
    modify([&](SoundModel& m) { m.grouped[static_cast<size_t>(*flag)] = msg.split[3] != "0"; });
}

const SoundModel& SoundModelNotifier::resetSnapshotDefaults(bool pairedGroups) {
    SoundModel next;
    // Six flags of the given value, then true, then false: eight in all, matching kFlags.
    next.grouped = std::vector<bool>(6, pairedGroups);
    next.grouped.push_back(true);
    next.grouped.push_back(false);
    setState(std::move(next));
    return state();
}

const state::Provider<SoundModelNotifier> deviceSoundPrdr("deviceSoundPrdr", [](state::ProviderContainer&) {
    return std::make_shared<SoundModelNotifier>();
});

} // namespace zelvo
