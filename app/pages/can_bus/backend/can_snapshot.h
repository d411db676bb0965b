#pragma once

#include "app/pages/can_bus/backend/can_model.h"

#include <string>

namespace zelvo {

// A copy with its own data bytes (all of them, not cut to the DLC).
CanFrame copyCanFrame(const CanFrame& frame);
// `canHexIdText` of the frame: 3 digits standard, 8 extended, no prefix.
std::string canHexId(const CanFrame& frame);
// The first DLC data bytes (fewer when the list is shorter) as two hex digits
// each, joined by one blank.
std::string canHexData(const CanFrame& frame);

} // namespace zelvo
