#pragma once

#include "sim/sim_feature.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

namespace zelvo::sim {

// The chips' registers: "1 9 chip address" answers "1 9 0 address value",
// "1 9=chip address value" stores the value without an answer. A chip
// outside the table gets the notice "1 9 3" (not found). Registers never
// written read as 0 unless a test set them.
class SimRegisters : public SimFeature {
public:
    static constexpr int64_t kChips = 13;

    SimRegisters();

    std::map<std::pair<int64_t, int64_t>, int64_t> values; // (chip, address) → value
    // Each read reply goes out this much later.
    std::chrono::milliseconds replyDelay{0};
};

} // namespace zelvo::sim
