#pragma once

// What the fuzz targets share: reading their input, the application object,
// and stopping the run when a promise of the code under test is broken. A
// failure the code means to raise is no fault; a promise broken, an exception
// of any other kind, a sanitizer's report, a hang or an allocation past the
// limit is.

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace zelvo::fuzz {

// Ends the run: the input shows that `promise` does not hold.
inline void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

inline std::string_view asText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The next `count` bytes of `input` (fewer at its end), taken off its front.
inline std::span<const uint8_t> takeBytes(std::span<const uint8_t>& input, size_t count) {
    const std::span<const uint8_t> taken = input.first(std::min(count, input.size()));
    input = input.subspan(taken.size());
    return taken;
}

// The bytes up to the next line feed (dropped), taken off the front of
// `input`; all of it when there is none.
inline std::span<const uint8_t> takeLineBytes(std::span<const uint8_t>& input) {
    size_t end = 0;
    while (end < input.size() && input[end] != '\n')
        ++end;
    const std::span<const uint8_t> line = takeBytes(input, end);
    takeBytes(input, 1);
    return line;
}

// The same line as text.
inline std::string takeLine(std::span<const uint8_t>& input) {
    return std::string(asText(takeLineBytes(input)));
}

// The first byte of `input`, taken off it; 0 for an empty input.
inline uint8_t takeByte(std::span<const uint8_t>& input) {
    if (input.empty())
        return 0;
    const uint8_t byte = input.front();
    input = input.subspan(1);
    return byte;
}

// The application object that timers and posted deliveries need, made once
// in LLVMFuzzerInitialize; it lives as long as the process.
inline void startCoreApplication(char* name) {
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace zelvo::fuzz
