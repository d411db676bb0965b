/*
 * Builds the frame key; for example, type index 1 with id 291 gives "1:291".
 */
#include "app/pages/can_bus/backend/can_model.h"

namespace zelvo {

std::string canFrameKey(const CanFrame& frame) {
    return std::to_string(static_cast<int>(frame.type)) + ":" + std::to_string(frame.id);
}

} // namespace zelvo
