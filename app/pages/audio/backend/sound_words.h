#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// A decimal number word of a section-4 reply ("3.25", "-1", "1e3"); white
// space around it is allowed. Infinities and NaN are read as such: callers
// check finiteness where it matters.
std::optional<double> readDecimal(std::string_view word);

// A finite value with exactly `decimals` decimals, point as separator, for
// the platform's set commands; nothing for a value that is not finite.
std::optional<std::string> formatDecimal(double value, int decimals);

} // namespace zelvo
