#pragma once

#include "app/dataBase/device_constants.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// One device message in either direction. Made by a factory, then shared
// read-only (`CommandMsgRef`) by the stream, the console and the receivers.
struct CommandMsg {
    CommandMsg(ExchangeInterface interface, size_t length);

    std::vector<uint8_t> buffer; // raw bytes: the UTF-8 text sent, or the payload received
    std::string text;            // the message as UTF-8 text
    std::string time;            // "mm:ss.mmm", local wall clock at creation
    ExchangeInterface interface;
    ExchangeDirection direction = ExchangeDirection::accepted;
    int64_t section = 0;
    int64_t command = 0;
    int64_t value = 0;
    std::vector<std::string> split; // text split at every single blank

    // Word `index` (from 0) read as an integer, or nothing.
    std::optional<int64_t> intAt(size_t index) const;
};

using CommandMsgRef = std::shared_ptr<const CommandMsg>;

// Failure values of the factories for numbers that cannot be read.
inline constexpr int64_t kOutgoingNoNumber = 9999;
inline constexpr int64_t kIncomingNoNumber = 0;

CommandMsg stringToCommandMsg(std::string_view text, ExchangeInterface interface = ExchangeInterface::none);
CommandMsg byteToCommandMsg(size_t length, const uint8_t* bytes,
                            ExchangeInterface interface = ExchangeInterface::none);
CommandMsg byteToCommandMsg(size_t length, const std::vector<uint8_t>& bytes,
                            ExchangeInterface interface = ExchangeInterface::none);

// The one integer reader of the system: white space (blank, tab, line end)
// around the word is allowed, then an optional sign and decimal digits, or
// "0x"/"0X" and hexadecimal digits. A number outside the signed 64-bit range
// is refused.
std::optional<int64_t> readInteger(std::string_view word);

// Splits at every single blank: two blanks give an empty word, a trailing
// blank an empty last word.
std::vector<std::string> splitWords(std::string_view text);

// UTF-8 decoding that never fails: every malformed or truncated sequence
// becomes U+FFFD.
std::string decodeUtf8Lossy(const uint8_t* bytes, size_t length);

// The UTF-8 sequence at the start of `bytes`: well formed (no overlong form,
// no surrogate, nothing above U+10FFFF, not cut) or not. `length` is the
// bytes it spans, or for a broken one the longest well-formed start of it
// (at least 1), where reading goes on.
struct Utf8Sequence {
    bool valid;
    size_t length;
};
Utf8Sequence readUtf8Sequence(const uint8_t* bytes, size_t length);

// A counted text judged as strict UTF-8: valid when every sequence is well
// formed; then its code points are counted and a U+0000 among them noted.
struct Utf8Check {
    bool valid = false;
    int64_t codePoints = 0;
    bool hasNul = false;
};
Utf8Check checkUtf8(const uint8_t* bytes, size_t length);

// "mm:ss.mmm" of the local wall clock now, or at a given time.
std::string messageTimeStamp();
std::string messageTimeStampAt(std::chrono::system_clock::time_point when);

} // namespace zelvo
