#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/pages/top_bar/device_info/backend/dac_info.h"

#include <vector>

namespace zelvo {

// The number of analog outputs the platform reports (0..12), as device
// information gives it.
class AnalogOutputCount : public state::StateNotifier<int> {
public:
    static constexpr int kMax = 12;
    AnalogOutputCount() : StateNotifier(0) {}
    void report(int count);
    // Takes the count from the platform's DAC report from now on.
    void follow(DacInfoNotifier& dac);

private:
    state::Subscription _dac;
};

extern const state::Provider<AnalogOutputCount> analogOutputCountProvider;

// The outputs the platform has: the analog outputs 0..n-1, then 12 and 13;
// recomputed when n changes.
class AvailableOutputChannels : public state::StateNotifier<std::vector<int>> {
public:
    explicit AvailableOutputChannels(AnalogOutputCount& count);
    static std::vector<int> forCount(int analogCount);
    bool contains(int output) const;

private:
    state::Subscription _count;
};

extern const state::Provider<AvailableOutputChannels> availableOutputChannelsProvider;

} // namespace zelvo
