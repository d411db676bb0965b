#pragma once

#include "app/driver/hid_report.h"

#include <span>
#include <vector>

namespace zelvo::sim {

// The platform's input reports for one message: one whole packet for up to
// 62 bytes, else a first, middle and last packets of 62 bytes each but the
// last. Frames any length, so a test can build a message longer than the link
// accepts; empty gives no report.
std::vector<HidReport> frameInputReports(std::span<const uint8_t> message);

} // namespace zelvo::sim
