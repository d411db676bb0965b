#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo::sim {

// A program the Q40 bootloader takes: the stack at the top of RAM, a Thumb
// entry just behind the vector table, the application descriptor with the
// given version, and a filler that differs from byte to byte. It does
// nothing; it stands for a real build wherever one is needed.
std::vector<uint8_t> q40DemoProgram(size_t length, uint32_t version);

} // namespace zelvo::sim
