#include "app/driver/hid_report.h"

#include <algorithm>

namespace zelvo {

std::optional<HidReport> hidOutputReport(std::span<const uint8_t> message) {
    if (message.size() > kHidMaxOutputMessage)
        return std::nullopt;
    HidReport report{};
    report[0] = kHidOutputReportId;
    std::ranges::copy(message, report.begin() + 1);
    return report;
}

std::optional<HidReport> hidOutputReport(std::string_view text) {
    return hidOutputReport(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace zelvo
