#pragma once

#include "app/pages/fm_radio/backend/scan_model.h"

#include <optional>
#include <vector>

namespace zelvo {

// The station peaks of a point list (empty entries allowed), as indices into
// it, strongest first; `step` is the channel step in 10 kHz units. A peak is
// a point of rssi 10 or more that no near neighbour beats and that stands at
// least 4 above the lowest point on each side within its window.
std::vector<int> fmScanPeakIndices(const std::vector<std::optional<FmScanPoint>>& points, int step);

} // namespace zelvo
