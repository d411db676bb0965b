/*
 * Writes the exchange log: each message becomes one line of steady-clock milliseconds, direction,
 * and either its text or its hex bytes, appended under a mutex and flushed at once.
 */
#include "sim/sim_exchange_log.h"

#include "app/driver/command_msg.h"

#include <algorithm>
#include <chrono>

namespace zelvo::sim {

namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;

} // namespace

bool isCleanText(std::span<const uint8_t> bytes) {
    // Any control byte, tab and newline included, or DEL makes the message hex.
    if (std::ranges::any_of(bytes, [](uint8_t b) { return b < kFirstPrintable || b == kDelete; }))
        return false;
    // Valid UTF-8 decodes to itself.
    return decodeUtf8Lossy(bytes.data(), bytes.size()) ==
           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string hexBytes(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        // High nibble first: 0x1A becomes "1A".
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// Opens for appending; when opening fails _file stays null and write drops every line.
SimExchangeLog::SimExchangeLog(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {}

SimExchangeLog::~SimExchangeLog() {
    if (_file)
        std::fclose(_file);
}

void SimExchangeLog::write(Direction direction, std::span<const uint8_t> message) {
    // Steady-clock milliseconds from an unspecified epoch: they order lines and measure gaps but
    // are not wall time.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::string line = std::to_string(ms.count()) + (direction == Direction::tx ? " TX " : " RX ");
    if (isCleanText(message))
        line.append(reinterpret_cast<const char*>(message.data()), message.size());
    else
        line += hexBytes(message);
    line += '\n';
    // The line is built before locking, so only the file write is serialised; the flush after
    // every line keeps the file complete up to the last message.
    std::lock_guard lock(_mutex);
    if (!_file)
        return;
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
}

} // namespace zelvo::sim
