#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

namespace zelvo {

// Sees every sound message before it is routed; answers true for a message
// it has consumed.
class DspSnapshotReceiver {
public:
    virtual ~DspSnapshotReceiver() = default;
    virtual bool receive(const CommandMsg& msg);
};

extern const state::Provider<DspSnapshotReceiver> dspSnapshotReceiverProvider;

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

} // namespace zelvo
