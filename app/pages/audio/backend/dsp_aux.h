#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/dsp_source.h"

#include <array>
#include <cstdint>
#include <utility>

namespace zelvo {

// Sound state that lives on the platform and is mirrored without a screen:
// the source equalisers, the noise and sine generators and Phat Stereo. The
// generator and Phat Stereo values are kept as the platform sent them, with
// no range of their own.
struct DspAuxState {
    static constexpr int kSourceBands = 5;
    using SourceEq = std::array<DspFilter, kSourceBands>;

    std::array<SourceEq, kDspSourceCount> sourceEq = defaultSourceEq();
    int64_t noise = 0;
    int64_t sine = 0;
    int64_t sineFrequency = 1500;
    // The two Phat Stereo parameters of each source.
    std::array<std::pair<int64_t, int64_t>, kDspSourceCount> phat = defaultPhat();

    static std::array<SourceEq, kDspSourceCount> defaultSourceEq();
    static std::array<std::pair<int64_t, int64_t>, kDspSourceCount> defaultPhat();

    bool operator==(const DspAuxState&) const = default;
};

class DspAuxNotifier : public state::StateNotifier<DspAuxState> {
public:
    DspAuxNotifier() : StateNotifier(DspAuxState{}) {}

    // 4 8 src band en type gain freq q; 4 25 v; 4 26 s f; 4 27 src a b. A
    // message of another form or out of range is ignored.
    void receive(const CommandMsg& msg);
    void reset();
};

extern const state::Provider<DspAuxNotifier> dspAuxProvider;

} // namespace zelvo
