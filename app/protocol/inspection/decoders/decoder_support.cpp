/*
 * Shared helpers for the section decoders: naming a command from a section's table, one-based
 * index text, and building the per-value explanations that PacketReader fields take.
 */
#include "app/protocol/inspection/decoders/decoder_support.h"

#include <vector>

namespace zelvo::inspection {

std::optional<std::string_view> nameCommand(PacketReader& reader, const SectionNames& names) {
    // A message with no readable command is looked up as command 0.
    const int64_t command = reader.command().value_or(0);
    for (const auto& entry : names.commands) {
        if (entry.command == command) {
            reader.setTitle(std::string(names.titlePrefix) + std::string(entry.name));
            reader.setSummary(std::string(entry.name));
            return entry.name;
        }
    }
    reader.setTitle(std::string(names.titlePrefix) + "Команда " + std::to_string(command));
    reader.setSummary(std::string(names.unknownSentence));
    // Marking the message unknown here is what lets each decoder simply return when no name comes
    // back.
    reader.unknown();
    return std::nullopt;
}

std::string decimalPlusOne(int64_t n) {
    // For INT64_MAX, n + 1 would overflow, so a non-negative n is raised in unsigned arithmetic. A
    // negative n + 1 cannot overflow.
    return n >= 0 ? std::to_string(static_cast<uint64_t>(n) + 1) : std::to_string(n + 1);
}

PacketReader::Explain constantMeaning(std::string_view text) {
    return [meaning = std::string(text)](int64_t) { return meaning; };
}

PacketReader::Explain listedMeaning(std::initializer_list<std::string_view> texts) {
    return [list = std::vector<std::string>(texts.begin(), texts.end())](int64_t n) {
        if (n >= 0 && static_cast<uint64_t>(n) < list.size())
            return list[static_cast<size_t>(n)];
        return std::string("Целое число");
    };
}

} // namespace zelvo::inspection
