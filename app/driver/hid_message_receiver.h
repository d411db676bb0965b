#pragma once

#include "app/driver/hid_report.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace zelvo {

// Reassembles the platform's input reports into messages. A message comes
// whole in one packet (")") or as a first packet ("*"), middle packets ("+")
// and a last packet (","). Whatever does not fit that shape (a malformed
// report, an orphan packet, a message beyond 255 bytes, a pause of 2 s or
// more inside a message) is dropped together with the unfinished message, so
// no partial message ever comes out. Its buffer is kept for the next message,
// so reassembly allocates nothing once it has held the longest message.
class HidMessageReceiver {
public:
    using Clock = std::function<std::chrono::microseconds()>;

    static constexpr size_t maxLength = kHidMaxMessage;
    static constexpr std::chrono::microseconds maxGap = std::chrono::seconds(2);

    // `clock` gives monotonic time; by default a stopwatch started now.
    explicit HidMessageReceiver(Clock clock = {});

    // A complete message, or nothing yet. The message stays valid until the
    // next call.
    std::optional<std::span<const uint8_t>> receive(std::span<const uint8_t> report);
    void reset();

private:
    std::optional<std::span<const uint8_t>> append(std::span<const uint8_t> payload, bool last,
                                                   std::chrono::microseconds now);

    Clock _clock;
    std::vector<uint8_t> _buffer;
    // The message last handed out, kept apart from the one being assembled.
    std::vector<uint8_t> _delivered;
    bool _receiving = false;
    std::chrono::microseconds _lastPacketAt{0};
};

} // namespace zelvo
