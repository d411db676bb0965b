/*
 * Checks the platform's state snapshots and routes the section-4 sound messages. While a snapshot
 * is open, receive counts and hashes every message except levels and frames, before it dispatches
 * anything. Frames then go to frame, commands 8, 25, 26 and 27 go to the auxiliary notifier, and
 * the short settings commands are rewritten as "4 2 entry value" messages for the settings model.
 * A start frame resets the sound models and starts a timeout. A matching end frame completes the
 * snapshot, and any other frame while receiving fails it. Alongside this, expectPresetReply opens
 * a deadline, a snapshot that starts before it takes over the preset load, and the snapshot's
 * outcome clears the load record or marks it failed.
 */
#include "app/pages/audio/backend/dsp_snapshot.h"

#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_aux.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/sound_parts.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <string>

namespace zelvo {

namespace {

// Command numbers within section 4; kValueWord is the first value word after the section and the
// command.
constexpr int64_t kLevels = 0;
constexpr int64_t kFrame = 35;
constexpr int64_t kSourceEq = 8;
constexpr int64_t kNoise = 25;
constexpr int64_t kSine = 26;
constexpr int64_t kPhat = 27;
constexpr int64_t kPreset = 9;
constexpr size_t kValueWord = 2;

// The platform's short settings commands: their values, from word 2 on, are
// the settings entries from `firstEntry` on, and only with exactly that many
// values. The source reply (6) goes on to the source receiver as well.
struct SettingsRewrite {
    int64_t command;
    int firstEntry;
    int entries;
    bool taken;
};
// Example: "4 7 a b c d e f" has 2+6 words, so it becomes settings entries 6 to 11; "4 10 x y z"
// fills entries 12 to 14.
constexpr SettingsRewrite kSettingsRewrites[] = {
    {5, SoundSettingsModel::kVolumeMode, 1, true},
    {6, SoundSettingsModel::kSource, 1, false},
    {7, 6, 6, true},
    {kPreset, SoundSettingsModel::kActivePreset, 1, true},
    {10, 12, 3, true},
};
constexpr size_t kStartWords = 4;
constexpr size_t kEndWords = 5;
constexpr size_t kFrameKindWord = 2;
constexpr int kSnapshotHighPass = 100;
constexpr int kLastPresetReply = 3;
constexpr char kLineFeed = '\n';

} // namespace

uint32_t fnv1a(std::string_view bytes, uint32_t hash) {
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= kFnvPrime; // unsigned: wraps to the low 32 bits
    }
    return hash;
}

// Each of the 14 outputs goes back to its defaults with a 100 Hz high-pass.
void resetFiltersForSnapshot(state::ProviderContainer& container) {
    for (const auto& provider : soundEqProvider)
        container.read(provider).defaultAll(kSnapshotHighPass);
}

// The callback runs on changes of generalStatus; any state other than connected ends the snapshot
// and the preset load through disconnect.
DspSnapshotReceiver::DspSnapshotReceiver(state::ProviderContainer& container)
    : _container(container), _clock(container.read(clock::uiClockProvider)) {
    _connection = container.read(connectionState)
                      .select([](const ConnectionModel& m) { return m.generalStatus; },
                              [this](WorkState next, WorkState) {
                                  if (next != WorkState::connected)
                                      disconnect();
                              });
}

DspSnapshotReceiver::~DspSnapshotReceiver() {
    dispose();
}

// Counting comes before dispatch, so the auxiliary, settings and unhandled section-4 messages all
// enter the count and the hash. Each message hashes as its text followed by one line feed, chained
// from the previous hash.
bool DspSnapshotReceiver::receive(const CommandMsg& msg) {
    if (msg.section != 4)
        return false;
    if (_receiving && msg.command != kLevels && msg.command != kFrame) {
        ++_count;
        _hash = fnv1a(std::string_view(&kLineFeed, 1), fnv1a(msg.text, _hash));
    }
    switch (msg.command) {
    case kFrame:
        frame(msg);
        return true;
    case kSourceEq:
    case kNoise:
    case kSine:
    case kPhat:
        _container.read(dspAuxProvider).receive(msg);
        return true;
    default:
        break;
    }
    for (const auto& rewrite : kSettingsRewrites) {
        if (rewrite.command != msg.command)
            continue;
        // A command whose word count is wrong goes back untaken, so the settings model never sees
        // partial values.
        if (msg.split.size() != kValueWord + static_cast<size_t>(rewrite.entries))
            return false;
        auto& settings = _container.read(soundSettingsPrdr);
        // Example: "4 5 2" becomes "4 2 <kVolumeMode> 2".
        for (int i = 0; i < rewrite.entries; ++i)
            settings.update(stringToCommandMsg("4 2 " + std::to_string(rewrite.firstEntry + i) + " " +
                                               msg.split[kValueWord + static_cast<size_t>(i)]));
        // The preset reply (0 to 3) is forwarded only after the settings entry has been updated.
        if (auto n = msg.intAt(kValueWord); msg.command == kPreset && n && *n >= 0 && *n <= kLastPresetReply)
            _container.read(dspPresetReplyProvider).reply(static_cast<int>(*n));
        return rewrite.taken;
    }
    return false;
}

void DspSnapshotReceiver::frame(const CommandMsg& msg) {
    const auto& w = msg.split;
    // The start check runs before the receiving check, so a start frame in the middle of a
    // snapshot restarts it with a fresh count and hash. Mode "2" means paired groups.
    if (w.size() == kStartWords && (w[2] == "1" || w[2] == "3") && (w[3] == "1" || w[3] == "2")) {
        start(w[3] == "2");
        return;
    }
    if (_receiving) {
        const auto count = msg.intAt(3);
        const auto hash = msg.intAt(4);
        // The platform's hash is compared as the unsigned 32-bit value in decimal; a mismatch in
        // word count, count or hash falls through to fail.
        if (w.size() == kEndWords && w[2] == "0" && count && *count == _count && hash &&
            *hash == static_cast<int64_t>(_hash)) {
            _snapshotTimer.cancel();
            _receiving = false;
            // Whether the snapshot counts as ready is decided by the audio output model, not only
            // by the matching count and hash.
            const bool ready = _container.read(audioOutPdr).finishDspSnapshot(true);
            setStatus(ready ? DspSnapshotStatus::ready : DspSnapshotStatus::failed);
            if (_presetPending)
                finishPresetLoad(ready);
            return;
        }
        fail();
        return;
    }
    // When no snapshot is open, end frames are ignored, but a start-kind frame that did not pass
    // the start check fails.
    if (w.size() > kFrameKindWord && (w[2] == "1" || w[2] == "2" || w[2] == "3"))
        fail();
}

void DspSnapshotReceiver::start(bool pairedGroups) {
    // A load stays pending if it already was, or becomes pending if its deadline has not passed
    // yet; the preset timer is then cancelled, so only the snapshot timeout remains in force.
    _presetPending = _presetPending || (_presetDeadline && _clock.now() < *_presetDeadline);
    _presetTimer.cancel();
    _presetDeadline.reset();
    _snapshotTimer.cancel();
    _receiving = true;
    _count = 0;
    _hash = kFnvOffsetBasis;
    setStatus(DspSnapshotStatus::receiving);
    // The audio output model is told before the other models are reset. During a preset load the
    // device sound defaults are kept.
    _container.read(audioOutPdr).beginDspSnapshot(pairedGroups, _presetPending, _presetPending);
    resetFiltersForSnapshot(_container);
    _container.read(soundSettingsPrdr).setDefault();
    // update changes the model without sending anything back to the platform.
    _container.read(deviceSourcePrdr).update(DspSource::usb);
    _container.read(audioEffectsPdr).setDefault();
    if (!_presetPending)
        _container.read(deviceSoundPrdr).resetSnapshotDefaults(pairedGroups);
    _container.read(dspAuxProvider).reset();
    _snapshotTimer = _clock.singleShot(kSnapshotTimeout, [this] { fail(); });
}

// Also runs when the preset timer expires with no snapshot open, so the audio output and the
// status report a failure in that case too.
void DspSnapshotReceiver::fail() {
    _snapshotTimer.cancel();
    _receiving = false;
    _container.read(audioOutPdr).finishDspSnapshot(false);
    setStatus(DspSnapshotStatus::failed);
    finishPresetLoad(false);
}

// This acts on whatever load record exists, whether _presetPending was set or not: success clears
// it, and failure keeps the preset number and marks the record failed.
void DspSnapshotReceiver::finishPresetLoad(bool success) {
    _presetTimer.cancel();
    _presetDeadline.reset();
    _presetPending = false;
    auto& load = _container.read(dspPresetLoadProvider);
    if (!load.state())
        return;
    if (success)
        load.set(std::nullopt);
    else
        load.set(DspPresetLoad{load.state()->preset, true});
}

// If no snapshot starts within kPresetTimeout, the timer calls fail.
void DspSnapshotReceiver::expectPresetReply(int preset) {
    _presetTimer.cancel();
    _container.read(dspPresetLoadProvider).set(DspPresetLoad{preset, false});
    _presetDeadline = _clock.now() + kPresetTimeout;
    _presetTimer = _clock.singleShot(kPresetTimeout, [this] { fail(); });
}

// Unlike fail, this leaves the status idle and does not call finishDspSnapshot.
void DspSnapshotReceiver::disconnect() {
    _snapshotTimer.cancel();
    _receiving = false;
    finishPresetLoad(false);
    setStatus(DspSnapshotStatus::idle);
}

// Both timer callbacks capture this, so the destructor cancels them through here.
void DspSnapshotReceiver::dispose() {
    _snapshotTimer.cancel();
    _presetTimer.cancel();
}

// The status notifier ignores a value equal to the current one, so repeated calls publish nothing
// new.
void DspSnapshotReceiver::setStatus(DspSnapshotStatus status) {
    _container.read(dspSnapshotStatusProvider).set(status);
}

const state::Provider<DspSnapshotStatusNotifier>
    dspSnapshotStatusProvider("dspSnapshotStatusProvider", [](state::ProviderContainer&) {
        return std::make_shared<DspSnapshotStatusNotifier>();
    });

const state::Provider<DspPresetLoadNotifier>
    dspPresetLoadProvider("dspPresetLoadProvider", [](state::ProviderContainer&) {
        return std::make_shared<DspPresetLoadNotifier>();
    });

const state::Provider<DspSnapshotReceiver>
    dspSnapshotProvider("dspSnapshotProvider",
                        [](state::ProviderContainer& c) { return std::make_shared<DspSnapshotReceiver>(c); });

} // namespace zelvo
