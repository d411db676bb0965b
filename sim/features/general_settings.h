#pragma once

#include "sim/sim_feature.h"

#include <array>

namespace zelvo::sim {

// The platform's 37 numbered settings. "1 4" reports each of them as
// "1 2 <number> <value>".
class SimGeneralSettings : public SimFeature {
public:
    static constexpr size_t kCount = 37;

    static constexpr int kSettingsGroup = 1;

    SimGeneralSettings();
    void restoreDefaults(int group) override;

    std::array<int, kCount> values;
};

} // namespace zelvo::sim
