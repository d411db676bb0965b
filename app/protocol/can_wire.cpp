/*
 * Formats a CAN identifier as upper-case hex text, three digits for standard IDs and eight for
 * extended ones.
 */
#include "app/protocol/can_wire.h"

#include <cstdio>

namespace zelvo {

std::string canHexIdText(CanIdType type, uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", type == CanIdType::extended ? 8 : 3, static_cast<unsigned>(id));
    return text;
}

} // namespace zelvo
