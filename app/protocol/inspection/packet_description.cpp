#include "app/protocol/inspection/packet_description.h"

namespace zelvo {

PacketSnapshot PacketSnapshot::of(const CommandMsg& msg) {
    PacketSnapshot snapshot;
    snapshot.bytes = msg.buffer;
    snapshot.time = msg.time;
    snapshot.interfaceLabel = std::string(exchangeInterfaceLabel(msg.interface));
    snapshot.sent = msg.direction == ExchangeDirection::send;
    return snapshot;
}

std::string PacketSnapshot::text() const {
    // The lossy decoding keeps every valid character as its own bytes, so a
    // control character is always one byte below 0x20 or 0x7F.
    const std::string decoded = decodeUtf8Lossy(bytes.data(), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(decoded.size());
    for (char c : decoded) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace zelvo
