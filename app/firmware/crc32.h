#pragma once

#include <cstdint>
#include <span>

namespace zelvo {

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and
// final exclusive-or 0xFFFFFFFF): "123456789" gives 0xCBF43926. Both device
// lines' update files, the catalogs and the newer model's bootloader use it.
uint32_t crc32Ieee(std::span<const uint8_t> bytes);

} // namespace zelvo
