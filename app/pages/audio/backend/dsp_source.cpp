/*
 * Maps the platform's source codes to labels and enum values, and keeps the selected source. A
 * source reported by the platform only updates the model, while a source the user picks is also
 * sent as its wire code when it differs from the current one.
 */
#include "app/pages/audio/backend/dsp_source.h"

#include "app/pages/audio/backend/sound_settings.h"

#include <string>

namespace zelvo {

std::string_view dspSourceLabel(DspSource source) {
    static constexpr std::array<std::string_view, kDspSourceCount> kLabels = {"USB",      "Bluetooth", "AUX",
                                                                              "FM Radio", "SPDIF",     "MIC"};
    return kLabels[static_cast<size_t>(source)];
}

// Example: 3 gives fmRadio, while -1 or 6 give nothing.
std::optional<DspSource> dspSourceFromCode(int64_t code) {
    if (code < 0 || code >= kDspSourceCount)
        return std::nullopt;
    return static_cast<DspSource>(code);
}

DspSourceNotifier::DspSourceNotifier(DeviceCommandSender sender)
    : StateNotifier(DspSourceModel{}), _send(std::move(sender)) {}

void DspSourceNotifier::update(DspSource source) {
    setState(DspSourceModel{source});
}

// The model is updated before the command goes out; picking Bluetooth sends "4 6=1".
void DspSourceNotifier::updateUi(DspSource source) {
    if (state().source == source)
        return;
    setState(DspSourceModel{source});
    _send("4 6=" + std::to_string(dspSourceCode(source)));
}

// The sender is read from the container when the notifier is first made.
const state::Provider<DspSourceNotifier>
    deviceSourcePrdr("deviceSourcePrdr", [](state::ProviderContainer& c) {
        return std::make_shared<DspSourceNotifier>(c.read(deviceCommandSenderProvider));
    });

} // namespace zelvo
