/*
 * Parses one platform text command into section, command, operator and arguments, splitting words
 * with splitWords and reading numbers with readInteger.
 */
#include "sim/sim_command.h"

#include "app/driver/command_msg.h"

namespace zelvo::sim {

std::optional<SimCommand> SimCommand::parse(std::string_view text) {
    std::vector<std::string> words = splitWords(text);
    if (words.size() < 2)
        return std::nullopt;
    SimCommand cmd;
    cmd.text = std::string(text);
    std::optional<int64_t> section = readInteger(words[0]);
    const std::string& head = words[1];
    // For "4 3=0 45" the head is "3=0": opAt is 1, the command is 3, the operator is '=' and the
    // arguments become "0" and "45".
    size_t opAt = head.find_first_of("=~*#");
    std::optional<int64_t> command = readInteger(std::string_view(head).substr(0, opAt));
    if (!section || !command)
        return std::nullopt;
    cmd.section = *section;
    cmd.command = *command;
    if (opAt != std::string::npos) {
        cmd.op = head[opAt];
        // An operator with nothing after it, as in "6 3#", adds no argument.
        if (opAt + 1 < head.size())
            cmd.args.push_back(head.substr(opAt + 1));
    }
    cmd.args.insert(cmd.args.end(), words.begin() + 2, words.end());
    return cmd;
}

std::optional<int64_t> SimCommand::intArg(size_t index) const {
    // An index past the arguments or a word that is not a number gives no value.
    return index < args.size() ? readInteger(args[index]) : std::nullopt;
}

} // namespace zelvo::sim
