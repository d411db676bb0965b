/*
 * Computes the IEEE CRC-32 of a byte span with zlib.
 */
#include "app/firmware/crc32.h"

#include <zlib.h>

namespace zelvo {

uint32_t crc32Ieee(std::span<const uint8_t> bytes) {
    return static_cast<uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
}

} // namespace zelvo
