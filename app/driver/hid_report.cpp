/*
 * Builds output reports: the id 0x01, then the message bytes, then zeros up to 65 bytes.
 */
#include "app/driver/hid_report.h"

#include <algorithm>

namespace zelvo {

bool writeHidOutputReport(std::span<const uint8_t> message, HidReport& report) {
    if (message.size() > kHidMaxOutputMessage)
        return false;
    report[0] = kHidOutputReportId;
    const auto end = std::ranges::copy(message, report.begin() + 1).out;
    // Padding from the copy's end clears whatever a longer earlier message left in a reused
    // report; an empty message gives the id and 64 zeros.
    std::fill(end, report.end(), uint8_t{0});
    return true;
}

std::optional<HidReport> hidOutputReport(std::span<const uint8_t> message) {
    HidReport report;
    if (!writeHidOutputReport(message, report))
        return std::nullopt;
    return report;
}

std::optional<HidReport> hidOutputReport(std::string_view text) {
    return hidOutputReport(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace zelvo
