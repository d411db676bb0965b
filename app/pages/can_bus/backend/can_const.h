#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// Bit-rate labels; the index is the platform's bit-rate code. The "c" is Latin.
inline constexpr std::array<std::string_view, 10> canSpeed = {
    "10 kBit/c",  "20 kBit/c",  "50 kBit/c",  "100 kBit/c",  "125 kBit/c",
    "250 kBit/c", "500 kBit/c", "800 kBit/c", "1000 kBit/c", "Custom kBit/c",
};

// Frames the platform packs into one message; the index is what is sent.
inline constexpr std::array<std::string_view, 7> framesInPacked = {
    "1 кадр в 1 пакете",      "2 кадра в 1 пакете",     "3 кадра в 1 пакете",     "4 кадра в 1 пакете",
    "До 5 кадров в 1 пакете", "До 6 кадров в 1 пакете", "До 7 кадров в 1 пакете",
};

// The label at `index`, or nothing outside the table.
template <size_t N>
std::optional<std::string_view> labelAt(const std::array<std::string_view, N>& table, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(N))
        return std::nullopt;
    return table[static_cast<size_t>(index)];
}

} // namespace zelvo
