#pragma once

#include "app/pages/can_bus/backend/can_model.h"

#include <string>

namespace zelvo {

// Local time of day "HH:MM:SS.mmm".
std::string canFrameTime(CanTimePoint time);
// Local "DD.MM.YYYY HH:MM:SS.mmm".
std::string canFrameDate(CanTimePoint time);
// The period in milliseconds: whole without decimals, else one decimal after
// a point (12345 µs → "12.3").
std::string canFramePeriod(const CanFrame& frame);
// "0x" + id, " [" + DLC + "] " + data: what "Копировать кадр" copies.
std::string canFrameCopyText(const CanFrame& frame);

} // namespace zelvo
