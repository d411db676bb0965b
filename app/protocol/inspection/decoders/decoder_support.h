#pragma once

#include "app/protocol/inspection/packet_reader.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvo::inspection {

struct CommandName {
    int64_t command;
    std::string_view name;
};

// The inspector's names of one section's commands.
struct SectionNames {
    std::string_view titlePrefix;     // "Звук → "
    std::string_view unknownSentence; // summary of a command missing from the table
    std::span<const CommandName> commands;
};

// Sets the title and summary of the reader's command. A command missing from
// the table gets the default note and no name: its decoder stops there.
std::optional<std::string_view> nameCommand(PacketReader& reader, const SectionNames& names);

// n + 1 in decimal for any n, without overflowing at the top of the range.
std::string decimalPlusOne(int64_t n);

// An explanation that gives the same text for every value.
PacketReader::Explain constantMeaning(std::string_view text);

// An explanation by value: texts[n] for n = 0, 1, ...; "Целое число" for a
// value the list does not cover (the field's bounds normally exclude it).
PacketReader::Explain listedMeaning(std::initializer_list<std::string_view> texts);

} // namespace zelvo::inspection
