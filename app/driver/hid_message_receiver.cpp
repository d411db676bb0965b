/*
 * Turns input reports into whole messages with a small state machine. payloadOf checks a report's
 * header, receive chooses the action from the packet type, and append grows the buffer, handing it
 * out on the last packet. The gap check runs first on every report, so a stale partial message is
 * dropped before the new packet is looked at.
 */
#include "app/driver/hid_message_receiver.h"

#include "app/driver/hid_report.h"

namespace zelvo {

namespace {

HidMessageReceiver::Clock stopwatch() {
    auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     start);
    };
}

// The payload of a valid input report; none for anything else.
std::optional<std::span<const uint8_t>> payloadOf(std::span<const uint8_t> report) {
    // Example: id 2, a packet type, length 5 and at least five more bytes gives those five bytes.
    // A length of 0 or above 62, or one running past the report's end, gives none.
    if (report.size() < kHidInputHeaderSize || report[0] != kHidInputReportId)
        return std::nullopt;
    size_t length = report[2];
    if (length < 1 || length > kHidMaxPayload || report.size() < length + kHidInputHeaderSize)
        return std::nullopt;
    return report.subspan(kHidInputHeaderSize, length);
}

} // namespace

HidMessageReceiver::HidMessageReceiver(Clock clock) : _clock(clock ? std::move(clock) : stopwatch()) {
    _buffer.reserve(maxLength);
    _delivered.reserve(maxLength);
}

void HidMessageReceiver::reset() {
    _buffer.clear();
    _receiving = false;
}

std::optional<std::span<const uint8_t>> HidMessageReceiver::receive(std::span<const uint8_t> report) {
    std::chrono::microseconds now = _clock();
    // The gap counts from the last accepted packet and only while a message is open, so idle time
    // between messages never drops anything.
    if (_receiving && now - _lastPacketAt >= maxGap)
        reset();
    std::optional<std::span<const uint8_t>> payload = payloadOf(report);
    if (!payload) {
        reset();
        return std::nullopt;
    }
    switch (report[1]) {
    case kHidPacketWhole:
        reset();
        _delivered.assign(payload->begin(), payload->end());
        return std::span<const uint8_t>(_delivered);
    case kHidPacketFirst:
        reset();
        _receiving = true;
        return append(*payload, false, now);
    case kHidPacketMiddle:
    case kHidPacketLast:
        if (!_receiving) {
            reset();
            return std::nullopt;
        }
        return append(*payload, report[1] == kHidPacketLast, now);
    default:
        reset();
        return std::nullopt;
    }
}

std::optional<std::span<const uint8_t>> HidMessageReceiver::append(std::span<const uint8_t> payload,
                                                                   bool last, std::chrono::microseconds now) {
    if (_buffer.size() + payload.size() > maxLength) {
        reset();
        return std::nullopt;
    }
    _buffer.insert(_buffer.end(), payload.begin(), payload.end());
    _lastPacketAt = now;
    if (!last)
        return std::nullopt;
    // Swapping passes the assembled bytes to _delivered without a copy and returns the old
    // delivered buffer for assembly; reset then empties it, keeping its capacity.
    _delivered.swap(_buffer);
    reset();
    return std::span<const uint8_t>(_delivered);
}

} // namespace zelvo
