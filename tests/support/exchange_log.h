#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace zelvo::testing {

// The messages of one direction in the exchange log the simulated platform's
// backend writes (ZELVO_SIMULATOR_LOG's format: "<ms> TX|RX <text>"), in order.
inline std::vector<std::string> exchangeLogTexts(const std::string& logPath, const std::string& direction) {
    const std::string mark = " " + direction + " ";
    std::vector<std::string> texts;
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
        auto at = line.find(mark);
        if (at != std::string::npos)
            texts.push_back(line.substr(at + mark.size()));
    }
    return texts;
}

// What the simulated platform received, in order.
inline std::vector<std::string> platformReceivedIn(const std::string& logPath) {
    return exchangeLogTexts(logPath, "TX");
}

// What the simulated platform handed to the tool's reader, in order.
inline std::vector<std::string> platformSentIn(const std::string& logPath) {
    return exchangeLogTexts(logPath, "RX");
}

} // namespace zelvo::testing
