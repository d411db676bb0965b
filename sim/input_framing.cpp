/*
 * Splits one message into zero-padded HID input reports, each with a header of report id, packet
 * kind and payload length followed by up to kHidMaxPayload bytes.
 */
#include "sim/input_framing.h"

#include <algorithm>

namespace zelvo::sim {

std::vector<HidReport> frameInputReports(std::span<const uint8_t> message) {
    std::vector<HidReport> reports;
    for (size_t offset = 0; offset < message.size(); offset += kHidMaxPayload) {
        // With the 62-byte payload, a 130-byte message gives 62, 62 and 6 bytes: a first, a middle
        // and a last packet.
        size_t length = std::min(kHidMaxPayload, message.size() - offset);
        bool first = offset == 0;
        bool last = offset + length == message.size();
        // Value-initialised, so every byte after the payload stays zero.
        HidReport report{};
        report[0] = kHidInputReportId;
        report[1] = first && last ? kHidPacketWhole
                    : first       ? kHidPacketFirst
                    : last        ? kHidPacketLast
                                  : kHidPacketMiddle;
        report[2] = static_cast<uint8_t>(length);
        std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(offset), length,
                    report.begin() + kHidInputHeaderSize);
        reports.push_back(report);
    }
    return reports;
}

} // namespace zelvo::sim
