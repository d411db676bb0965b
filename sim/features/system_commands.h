#pragma once

#include "sim/sim_feature.h"

#include <chrono>
#include <vector>

namespace zelvo::sim {

// The platform's own system and general commands that no section keeps
// state for:
// "0 6" restarts the platform: no answer, the link drops and the device is
// back after kRestartDowntime;
// "1 5" saves the settings, "1 7" restarts the DAC, "1 6=g" restores the
// defaults of the settings group g (1 system, 2 external buttons, 3 DSP,
// 5 FM radio, 10 CAN bus) in every feature that keeps that group; each is
// answered with the general message "1 0 <command> <text>";
// "1 12" and "1 13" scan the I2C buses and answer "1 0 <command> <bus>:
// <addresses>"; "1 19 <count> <size>" (the exchange test) is echoed.
class SimSystemCommands : public SimFeature {
public:
    static constexpr std::chrono::milliseconds kRestartDowntime{1500};

    SimSystemCommands();

    int saves = 0;
    int dacRestarts = 0;
    std::vector<int> resets;
};

} // namespace zelvo::sim
