#include "app/pages/audio/backend/dsp_snapshot.h"

namespace zelvo {

bool DspSnapshotReceiver::receive(const CommandMsg&) {
    return false;
}

const state::Provider<DspSnapshotReceiver>
    dspSnapshotReceiverProvider("dspSnapshotReceiverProvider", [](state::ProviderContainer&) {
        return std::make_shared<DspSnapshotReceiver>();
    });

const state::Provider<DspSnapshotStatusNotifier>
    dspSnapshotStatusProvider("dspSnapshotStatusProvider", [](state::ProviderContainer&) {
        return std::make_shared<DspSnapshotStatusNotifier>();
    });

} // namespace zelvo
