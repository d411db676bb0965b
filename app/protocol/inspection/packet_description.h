#pragma once

#include "app/driver/command_msg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {

// A private copy of one device message, taken when its explanation is asked
// for; later messages and a cleared console cannot change it.
struct PacketSnapshot {
    std::vector<uint8_t> bytes; // the received payload, or the UTF-8 bytes of a sent text
    std::string time;           // the message's time stamp text
    std::string interfaceLabel; // display label of the interface it crossed
    bool sent = false;          // the tool sent it (otherwise the platform did)

    static PacketSnapshot of(const CommandMsg& msg);

    // The bytes as readable source text: malformed UTF-8 becomes U+FFFD and
    // every control character (U+0000..U+001F, U+007F) becomes "\x" with two
    // lower-case hexadecimal digits. Never fails.
    std::string text() const;
};

// One explained value of a message.
struct PacketField {
    std::string name;
    std::string value;   // as written in the message, or as the decoder renders it
    std::string meaning; // unit, explanation or verdict

    bool operator==(const PacketField&) const = default;
};

enum class PacketDecodeStatus : uint8_t {
    decoded, // everything explained, no problem found
    partial, // something is not described, nothing wrong found
    invalid, // at least one problem found
};

// What the inspector says about one message. All texts are UTF-8.
struct PacketDescription {
    std::string title;
    std::string summary;
    std::vector<PacketField> fields; // in reading order
    std::vector<std::string> notes;  // problems and caveats in the order found
    PacketDecodeStatus status = PacketDecodeStatus::decoded;
};

} // namespace zelvo
