/*
 * Helpers that build platform messages and reply words, plus SimContext's broadcast of a group's
 * defaults to every feature.
 */
#include "sim/sim_feature.h"

namespace zelvo::sim {

SimMessage simText(std::string_view text) {
    // The bytes are copied as they are, with no terminator.
    return SimMessage(text.begin(), text.end());
}

std::string simWords(const std::vector<int64_t>& numbers) {
    std::string text;
    for (int64_t n : numbers) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(n);
    }
    return text;
}

std::string simWords(std::initializer_list<int64_t> numbers) {
    return simWords(std::vector<int64_t>(numbers));
}

void SimContext::restoreDefaults(int group) {
    // Every feature is asked; one that keeps no settings of the group falls back to the base
    // class's do-nothing restoreDefaults.
    for (const auto& feature : features())
        feature->restoreDefaults(group);
}

} // namespace zelvo::sim
