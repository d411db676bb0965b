#pragma once

#include "sim/sim_feature.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>

namespace zelvo::sim {

// The platform's 37 numbered settings, its real-time clock with the board
// temperature, and its two USB port timers.
//
// Settings: "1 4" reports each as "1 2 <number> <value>"; "1 2=n v" stores v
// and reports the new value.
// Clock: "1 11" replies "1 11 0 h m s weekday day month year" (Monday = 1)
// and "1 11 1 <°C>"; "1 20" replies "1 20 <°C>"; "1 11=h m s weekday day
// month year" sets the clock, which then runs on.
// USB port timers (types 3 and 4): "1 10 t" replies "1 10 0 t ms";
// "1 10=t ms" (0..30000) stores the delay and replies the same way.
class SimGeneralSettings : public SimFeature {
public:
    static constexpr size_t kCount = 37;

    static constexpr int kSettingsGroup = 1;

    SimGeneralSettings();
    void restoreDefaults(int group) override;

    // The clock's reading now: seconds since 1 January 1970 00:00 of the
    // platform's own (zone-less) calendar.
    int64_t clockSeconds() const;
    void setClockSeconds(int64_t seconds);

    std::array<int, kCount> values;
    double temperature = 31.5;
    std::map<int, int64_t> usbTimers;

private:
    int64_t _clockBase = 0;
    std::chrono::steady_clock::time_point _clockSetAt;
};

} // namespace zelvo::sim
