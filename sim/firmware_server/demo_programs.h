#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvo::sim {

// A program the Q40 bootloader takes: the stack at the top of RAM, a Thumb
// entry just behind the vector table, the application descriptor with the
// given version, and a filler that differs from byte to byte. It does
// nothing; it stands for a real build wherever one is needed.
std::vector<uint8_t> q40DemoProgram(size_t length, uint32_t version);

// A program of the older line that stands for a build of `version`: a filler
// that differs from byte to byte and, at its start, the version record the
// simulated platform reads after installing it (kOlderVersionMarker). A
// program too short for the record has none.
std::vector<uint8_t> olderDemoProgram(size_t length, std::string_view version);

} // namespace zelvo::sim
