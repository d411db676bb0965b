#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/transmitter.h"

#include <array>
#include <optional>
#include <string_view>

namespace zelvo {

// The platform's sound sources; the index is the wire code and the position
// of the source in every per-source list.
enum class DspSource { usb, bluetooth, aux, fmRadio, spdif, microphone };

inline constexpr int kDspSourceCount = 6;
inline constexpr std::array<DspSource, kDspSourceCount> kDspSources = {
    DspSource::usb,     DspSource::bluetooth, DspSource::aux,
    DspSource::fmRadio, DspSource::spdif,     DspSource::microphone};

std::string_view dspSourceLabel(DspSource source);
// The source with this wire code, or nothing outside 0..5.
std::optional<DspSource> dspSourceFromCode(int64_t code);
inline int dspSourceCode(DspSource source) {
    return static_cast<int>(source);
}

struct DspSourceModel {
    DspSource source = DspSource::usb;
    bool operator==(const DspSourceModel&) const = default;
};

class DspSourceNotifier : public state::StateNotifier<DspSourceModel> {
public:
    explicit DspSourceNotifier(DeviceCommandSender sender);

    // The platform reported its source; nothing is sent.
    void update(DspSource source);
    // The user picked a source: sent as 4 6=s, only when it changes.
    void updateUi(DspSource source);

private:
    DeviceCommandSender _send;
};

extern const state::Provider<DspSourceNotifier> deviceSourcePrdr;

} // namespace zelvo
