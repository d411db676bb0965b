#pragma once

#include "app/firmware/q40_firmware_package.h"

#include <cstdint>

namespace zelvo::sim {

// The CRC-32 of the unpacked stand-in image.
inline constexpr uint32_t kStandInEepromCrc = 0xC00C'1DE1;

// A DSP image of the right shape for the simulated platform and the tests: a
// complete boot chain whose every block is zero, so the DSP would boot with
// cleared memories and make no sound. It never goes to a real platform: the
// tool itself carries no DSP image, and only a simulated run supplies this
// one. Built by tools/q40_eeprom_image into q40_eeprom.b64 (packed, base64);
// a damaged resource throws std::logic_error.
Q40EepromImage standInEepromImage();

} // namespace zelvo::sim
