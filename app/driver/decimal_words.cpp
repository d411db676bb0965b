/*
 * Reads and writes decimal numbers with std::from_chars and std::to_chars, which ignore the
 * locale, and checks for plain digit strings.
 */
#include "app/driver/decimal_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zelvo {

std::optional<double> readDecimal(std::string_view word) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!word.empty() && space(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && space(word.back()))
        word.remove_suffix(1);
    // from_chars takes a minus but not a plus, so a plus is dropped here.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    if (word.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Trailing characters refuse the whole word: "3.2x" gives nothing.
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> formatDecimal(double value, int decimals) {
    if (!std::isfinite(value))
        return std::nullopt;
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // Fixed text too long for the buffer fails here, so a huge value with many decimals gives
    // nothing; formatDecimal(2.5, 2) gives "2.50".
    if (ec != std::errc())
        return std::nullopt;
    return std::string(text, end);
}

bool isDecimalDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace zelvo
