#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zelvo {

// Reports of the link: 65 bytes, the report id first.
inline constexpr size_t kHidReportSize = 65;
inline constexpr uint8_t kHidOutputReportId = 0x01;
inline constexpr uint8_t kHidInputReportId = 0x02;
// An output report carries one message of at most 64 bytes, zero-padded.
inline constexpr size_t kHidMaxOutputMessage = kHidReportSize - 1;

// Input reports: id, packet type, payload length, payload.
inline constexpr size_t kHidInputHeaderSize = 3;
inline constexpr size_t kHidMaxPayload = 62;
inline constexpr size_t kHidMaxMessage = 255;
inline constexpr uint8_t kHidPacketWhole = ')';
inline constexpr uint8_t kHidPacketFirst = '*';
inline constexpr uint8_t kHidPacketMiddle = '+';
inline constexpr uint8_t kHidPacketLast = ',';

using HidReport = std::array<uint8_t, kHidReportSize>;

// The output report for one message, written over `report` whatever it held;
// false, and `report` untouched, when the message does not fit, so that it is
// never written cut short or blank.
bool writeHidOutputReport(std::span<const uint8_t> message, HidReport& report);
// The same as a new report; none when the message does not fit.
std::optional<HidReport> hidOutputReport(std::span<const uint8_t> message);
std::optional<HidReport> hidOutputReport(std::string_view text);

} // namespace zelvo
