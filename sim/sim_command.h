#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::sim {

// One text command as the platform reads it: section, command, an optional
// operator ("=" set, "~" reset, "*" request a set) and the arguments, the
// first of which may follow the operator without a blank ("4 3=0 45"); "#"
// asks for every entry of a list ("6 3#").
struct SimCommand {
    std::string text;
    int64_t section = 0;
    int64_t command = 0;
    char op = 0; // 0 when the command has no operator
    std::vector<std::string> args;

    // None when the section or the command word is not a number.
    static std::optional<SimCommand> parse(std::string_view text);
    std::optional<int64_t> intArg(size_t index) const;
};

} // namespace zelvo::sim
