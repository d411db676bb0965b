#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/driver/command_msg.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo {

// Where the check of the platform's state snapshot stands.
enum class DspSnapshotStatus { idle, receiving, ready, failed };

class DspSnapshotStatusNotifier : public state::StateNotifier<DspSnapshotStatus> {
public:
    DspSnapshotStatusNotifier() : StateNotifier(DspSnapshotStatus::idle) {}
    void set(DspSnapshotStatus status) {
        if (status != state())
            setState(status);
    }
};

extern const state::Provider<DspSnapshotStatusNotifier> dspSnapshotStatusProvider;

// A preset load from the select until its snapshot has passed the check;
// pending while not failed.
struct DspPresetLoad {
    int preset = 1; // 1..3
    bool failed = false;
    bool operator==(const DspPresetLoad&) const = default;
};

class DspPresetLoadNotifier : public state::StateNotifier<std::optional<DspPresetLoad>> {
public:
    DspPresetLoadNotifier() : StateNotifier(std::nullopt) {}
    // Nothing ends the load (the error view's dismiss).
    void set(std::optional<DspPresetLoad> load) { setState(load); }
    bool pending() const { return state() && !state()->failed; }
};

extern const state::Provider<DspPresetLoadNotifier> dspPresetLoadProvider;

// 32-bit FNV-1a over `bytes`, continuing from `hash`.
inline constexpr uint32_t kFnvOffsetBasis = 2166136261u;
inline constexpr uint32_t kFnvPrime = 16777619u;
uint32_t fnv1a(std::string_view bytes, uint32_t hash = kFnvOffsetBasis);

// The first receiver of every sound message. It checks the platform's state
// snapshots: a start frame "4 35 1|3 1|2" resets the sound models, every
// sound message but levels and frames is counted and hashed (its text and a
// line feed), and the end frame "4 35 0 count hash" must match within
// `kSnapshotTimeout`. It rewrites the short settings commands 5, 6, 7, 9 and
// 10 into settings entries, keeps the auxiliary state of commands 8, 25, 26
// and 27, and follows a preset load from its select until its snapshot has
// been checked. UI thread only.
class DspSnapshotReceiver {
public:
    static constexpr clock::milliseconds kSnapshotTimeout{10000};
    static constexpr clock::milliseconds kPresetTimeout{10000};

    explicit DspSnapshotReceiver(state::ProviderContainer& container);
    ~DspSnapshotReceiver();
    DspSnapshotReceiver(const DspSnapshotReceiver&) = delete;
    DspSnapshotReceiver& operator=(const DspSnapshotReceiver&) = delete;

    // True when the message is taken and the sound receiver is to leave it.
    bool receive(const CommandMsg& msg);
    // A preset select went out: a snapshot starting within `kPresetTimeout`
    // is the preset's.
    void expectPresetReply(int preset);
    void disconnect();
    void dispose();

    bool receiving() const { return _receiving; }
    int64_t count() const { return _count; }
    uint32_t hash() const { return _hash; }

private:
    void frame(const CommandMsg& msg);
    void start(bool pairedGroups);
    void fail();
    void finishPresetLoad(bool success);
    void setStatus(DspSnapshotStatus status);

    state::ProviderContainer& _container;
    clock::UiClock& _clock;
    clock::Timer _snapshotTimer;
    clock::Timer _presetTimer;
    bool _receiving = false;
    bool _presetPending = false;
    // On the monotonic clock: a snapshot that starts before it is the preset's.
    std::optional<clock::Duration> _presetDeadline;
    int64_t _count = 0;
    uint32_t _hash = kFnvOffsetBasis;
    state::Subscription _connection;
};

// The receiver, made at its first read; it ends the snapshot and the preset
// load when the link leaves the connected state.
extern const state::Provider<DspSnapshotReceiver> dspSnapshotProvider;

// The filter models back to their defaults with the 100 Hz high-pass that a
// preset select and a snapshot start give.
void resetFiltersForSnapshot(state::ProviderContainer& container);

} // namespace zelvo
