#pragma once

#include "app/protocol/inspection/packet_description.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::testing {

// A message as the inspector gets it. `bytes` may hold any byte.
PacketSnapshot sentPacket(std::string_view text);
PacketSnapshot receivedPacket(std::string_view bytes);

// Raw bytes as a string, for payloads behind a text head.
std::string raw(std::initializer_list<int> bytes);

// "name | value | meaning", one line per field.
std::vector<std::string> fieldLines(const std::vector<PacketField>& fields);

// The fields a decoder added after the inspector's own ("Раздел",
// "Команда" and, for a sent message, "Операция").
std::vector<std::string> bodyLines(const PacketDescription& description);

const char* statusName(PacketDecodeStatus status);

inline constexpr auto decoded = PacketDecodeStatus::decoded;
inline constexpr auto partial = PacketDecodeStatus::partial;
inline constexpr auto invalid = PacketDecodeStatus::invalid;
using Lines = std::vector<std::string>;

inline const std::string kDefaultNote =
    "Для этой команды подробная расшифровка пока не описана. Исходные байты сохранены.";

// One row of a decoder's table: the message and everything the inspector
// must say about it. `body` unset: the fields are not checked.
struct InspectionCase {
    std::string label;
    bool sent;
    std::string bytes;
    std::string title;
    std::string summary;
    PacketDecodeStatus status;
    std::vector<std::string> notes;
    std::optional<std::vector<std::string>> body;
};

void expectInspection(const InspectionCase& c);

// Compares lists of texts and prints a difference as readable UTF-8.
void expectTexts(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                 std::string_view what);

} // namespace zelvo::testing
