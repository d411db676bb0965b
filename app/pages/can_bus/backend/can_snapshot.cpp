#include "app/pages/can_bus/backend/can_snapshot.h"

#include "app/pages/can_bus/backend/can_wire.h"

#include <algorithm>
#include <cstdio>

namespace zelvo {

std::string canHexIdText(CanIdType type, uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", type == CanIdType::extended ? 8 : 3, static_cast<unsigned>(id));
    return text;
}

CanFrame copyCanFrame(const CanFrame& frame) {
    return frame;
}

std::string canHexId(const CanFrame& frame) {
    return canHexIdText(frame.type, frame.id);
}

std::string canHexData(const CanFrame& frame) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const size_t n = std::min(frame.data.size(), static_cast<size_t>(std::max(frame.dlc, 0)));
    std::string text;
    text.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[frame.data[i] >> 4];
        text += kDigits[frame.data[i] & 15];
    }
    return text;
}

} // namespace zelvo
