#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

namespace zelvo::sim {

// Appends one line per message that crosses the simulated platform:
// "<monotonic ms> <TX|RX> <text>", TX for what the tool sent, RX for what the
// platform sent; a message that is not clean text is written as hex bytes.
// Safe from any thread.
class SimExchangeLog {
public:
    enum class Direction { tx, rx };

    // Nothing is written when the file cannot be opened.
    explicit SimExchangeLog(const std::string& path);
    ~SimExchangeLog();
    SimExchangeLog(const SimExchangeLog&) = delete;
    SimExchangeLog& operator=(const SimExchangeLog&) = delete;

    void write(Direction direction, std::span<const uint8_t> message);

private:
    std::mutex _mutex;
    std::FILE* _file = nullptr;
};

// Printable UTF-8 without control characters.
bool isCleanText(std::span<const uint8_t> bytes);
// "33 20 30 1A": upper-case pairs, one blank apart.
std::string hexBytes(std::span<const uint8_t> bytes);

} // namespace zelvo::sim
