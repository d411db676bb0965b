#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// Decimal numbers in the one form the platform, the files and the screens
// share: a point as the separator, whatever the process locale says (the
// users' own writes a comma, and the C library's conversions follow it).

// A decimal number word ("3.25", "-1", "+2", "1e3"); white space around it
// is allowed. Infinities and NaN are read as such: callers check finiteness
// where it matters.
std::optional<double> readDecimal(std::string_view word);

// A finite value with exactly `decimals` decimals, point as separator;
// nothing for a value that is not finite.
std::optional<std::string> formatDecimal(double value, int decimals);

// True when `text` is one or more ASCII digits 0 to 9, whatever its length.
bool isDecimalDigits(std::string_view text);

} // namespace zelvo
