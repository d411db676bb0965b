/*
 * Tracks how many analog outputs the platform reports and turns that count into the list of output
 * numbers the UI may offer. The count notifier takes each DAC report, clamps it to 0..12 and
 * publishes it only when it changes. The channel list notifier starts from the count's current
 * value and rebuilds its list on every published change, so the chain runs DAC report, then count,
 * then channel list.
 */
#include "app/pages/audio/backend/available_outputs.h"

#include <algorithm>

namespace zelvo {

void AnalogOutputCount::report(int count) {
    // Clamping keeps out-of-range reports from yielding more than 12 analog outputs or a negative
    // count; equal values are not republished, so listeners see only real changes.
    const int limited = std::clamp(count, 0, kMax);
    if (limited != state())
        setState(limited);
}

void AnalogOutputCount::follow(DacInfoNotifier& dac) {
    // The subscription lives in _dac, so the count follows the DAC report for as long as this
    // object exists.
    _dac = dac.listen([this](const DacInfoModel& model) { report(model.analogChannelCount()); }, true);
}

const state::Provider<AnalogOutputCount>
    analogOutputCountProvider("analogOutputCountProvider", [](state::ProviderContainer& c) {
        auto count = std::make_shared<AnalogOutputCount>();
        count->follow(c.read(dacInfoPrdr));
        return count;
    });

AvailableOutputChannels::AvailableOutputChannels(AnalogOutputCount& count)
    : StateNotifier(forCount(count.state())) {
    // Held in _count, so the list is rebuilt from each new count for the lifetime of this object.
    _count = count.listen([this](const int& n) { setState(forCount(n)); });
}

std::vector<int> AvailableOutputChannels::forCount(int analogCount) {
    std::vector<int> outputs;
    // For example, a count of 4 gives {0,1,2,3,12,13}, a count of 0 or less gives {12,13}, and 20
    // gives 0..11 followed by 12 and 13.
    for (int o = 0; o < std::clamp(analogCount, 0, AnalogOutputCount::kMax); ++o)
        outputs.push_back(o);
    // 12 and 13 are the two digital outputs; they are listed whatever the analog count.
    outputs.push_back(12);
    outputs.push_back(13);
    return outputs;
}

bool AvailableOutputChannels::contains(int output) const {
    const auto& outputs = state();
    // A linear search over at most 14 entries.
    return std::find(outputs.begin(), outputs.end(), output) != outputs.end();
}

const state::Provider<AvailableOutputChannels>
    availableOutputChannelsProvider("availableOutputChannelsProvider", [](state::ProviderContainer& c) {
        return std::make_shared<AvailableOutputChannels>(c.read(analogOutputCountProvider));
    });

} // namespace zelvo
