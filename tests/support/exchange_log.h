#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace zelvo::testing {

// What the simulated platform received, in order, read from the exchange log
// its backend writes (ZELVO_SIMULATOR_LOG's format: "<ms> TX <text>").
inline std::vector<std::string> platformReceivedIn(const std::string& logPath) {
    std::vector<std::string> texts;
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
        auto at = line.find(" TX ");
        if (at != std::string::npos)
            texts.push_back(line.substr(at + 4));
    }
    return texts;
}

} // namespace zelvo::testing
