/*
 * Turns outgoing text or incoming bytes into a CommandMsg: the bytes are copied into the buffer,
 * the text is kept or lossily decoded from UTF-8 and split at each blank, and the first three
 * words are read as section, command and value, or as the factory's failure value.
 * readUtf8Sequence is shared by the strict check and the lossy decoder, so both judge sequences
 * alike.
 */
#include "app/driver/command_msg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace zelvo {

// Zero-filled to its final length so the factories can copy straight into it.
CommandMsg::CommandMsg(ExchangeInterface iface, size_t length)
    : buffer(length, 0), time(messageTimeStamp()), interface(iface) {}

std::optional<int64_t> CommandMsg::intAt(size_t index) const {
    if (index >= split.size())
        return std::nullopt;
    return readInteger(split[index]);
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void fillNumbers(CommandMsg& msg, int64_t failure) {
    // A word that is missing or not an integer gives the failure value: incoming "7" yields
    // section 7, command 0 and value 0, while outgoing "abc" yields 9999 for all three.
    auto word = [&](size_t i) { return i < msg.split.size() ? readInteger(msg.split[i]) : std::nullopt; };
    msg.section = word(0).value_or(failure);
    msg.command = word(1).value_or(failure);
    msg.value = word(2).value_or(failure);
}

void appendReplacement(std::string& out) {
    out.append("\xEF\xBF\xBD");
}

} // namespace

std::optional<int64_t> readInteger(std::string_view word) {
    size_t b = 0, e = word.size();
    while (b < e && isSpace(word[b]))
        ++b;
    while (e > b && isSpace(word[e - 1]))
        --e;
    if (b == e)
        return std::nullopt;
    bool negative = false;
    if (word[b] == '+' || word[b] == '-') {
        negative = word[b] == '-';
        ++b;
    }
    unsigned base = 10;
    // The prefix needs at least one character after it: a bare "0x" stays decimal and fails at the
    // x.
    if (e - b > 2 && word[b] == '0' && (word[b + 1] == 'x' || word[b + 1] == 'X')) {
        base = 16;
        b += 2;
    }
    if (b == e)
        return std::nullopt;
    // Accumulate the magnitude; the negative range is one larger.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    uint64_t magnitude = 0;
    for (size_t i = b; i < e; ++i) {
        int d = base == 16 ? hexDigit(word[i]) : (word[i] >= '0' && word[i] <= '9' ? word[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        // Tests magnitude * base + d <= limit without overflowing: a positive 9223372036854775808
        // is refused, while a negative one reaches the limit exactly.
        if (magnitude > (limit - static_cast<uint64_t>(d)) / base)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<uint64_t>(d);
    }
    if (negative)
        return magnitude == (uint64_t(1) << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        // Only the blank splits; tabs stay inside words. Empty text gives one empty word.
        size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, blank - start));
        start = blank + 1;
    }
}

Utf8Sequence readUtf8Sequence(const uint8_t* bytes, size_t length) {
    if (length == 0)
        return {false, 0};
    const uint8_t c = bytes[0];
    if (c < 0x80)
        return {true, 1};
    size_t extra;
    uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        // These bounds on the second byte refuse overlong three-byte forms after E0 and surrogates
        // after ED; F0 and F4 below do the same for overlong forms and for values above U+10FFFF.
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        // A continuation byte, C0, C1, or F5 and above cannot start a sequence; it is consumed
        // alone.
        return {false, 1};
    }
    size_t taken = 0;
    // Stops at the end of input or at the first byte out of range; the length then ends before
    // that byte, so E2 82 41 gives {false, 2} and 41 is read next as ASCII.
    while (taken < extra && 1 + taken < length) {
        const uint8_t n = bytes[1 + taken];
        const uint8_t min = taken == 0 ? lo : 0x80, max = taken == 0 ? hi : 0xBF;
        if (n < min || n > max)
            break;
        ++taken;
    }
    return {taken == extra, 1 + taken};
}

Utf8Check checkUtf8(const uint8_t* bytes, size_t length) {
    Utf8Check check;
    // The count rises only after a step completes, so on failure it holds the well-formed
    // sequences before the broken one.
    for (size_t i = 0; i < length; ++check.codePoints) {
        const Utf8Sequence sequence = readUtf8Sequence(bytes + i, length - i);
        if (!sequence.valid)
            return check;
        check.hasNul = check.hasNul || bytes[i] == 0;
        i += sequence.length;
    }
    check.valid = true;
    return check;
}

std::string decodeUtf8Lossy(const uint8_t* bytes, size_t length) {
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        // A broken sequence becomes one replacement character and decoding
        // resumes at the offending byte.
        const Utf8Sequence sequence = readUtf8Sequence(bytes + i, length - i);
        if (sequence.valid)
            out.append(reinterpret_cast<const char*>(bytes + i), sequence.length);
        else
            appendReplacement(out);
        i += sequence.length;
    }
    return out;
}

std::string messageTimeStamp() {
    return messageTimeStampAt(std::chrono::system_clock::now());
}

std::string messageTimeStampAt(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto sinceEpoch = when.time_since_epoch();
    const auto secs = duration_cast<seconds>(sinceEpoch);
    const int millis = static_cast<int>(duration_cast<milliseconds>(sinceEpoch - secs).count());
    // The minute and second of local time change once a second; the zone
    // look-up is cached for that second per thread.
    thread_local int64_t cachedSecond = -1;
    thread_local char prefix[16] = "00:00.";
    // thread_local gives each thread its own cache with no locking; the prefix is recomputed only
    // when the whole second changes.
    if (secs.count() != cachedSecond) {
        std::time_t t = static_cast<std::time_t>(secs.count());
        std::tm local{};
        localtime_r(&t, &local);
        // The modulo keeps both fields in 0 to 59, so a leap second's 60 prints as 00 and the
        // prefix fits its buffer.
        std::snprintf(prefix, sizeof prefix, "%02d:%02d.", (local.tm_min % 60 + 60) % 60,
                      (local.tm_sec % 60 + 60) % 60);
        cachedSecond = secs.count();
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s%03d", prefix, millis);
    return stamp;
}

CommandMsg stringToCommandMsg(std::string_view text, ExchangeInterface interface) {
    CommandMsg msg(interface, text.size());
    std::copy(text.begin(), text.end(), msg.buffer.begin());
    msg.direction = ExchangeDirection::send;
    msg.text = std::string(text);
    msg.split = splitWords(msg.text);
    fillNumbers(msg, kOutgoingNoNumber);
    return msg;
}

CommandMsg byteToCommandMsg(size_t length, const uint8_t* bytes, ExchangeInterface interface) {
    CommandMsg msg(interface, length);
    if (length)
        std::copy(bytes, bytes + length, msg.buffer.begin());
    msg.text = decodeUtf8Lossy(msg.buffer.data(), length);
    msg.split = splitWords(msg.text);
    fillNumbers(msg, kIncomingNoNumber);
    return msg;
}

CommandMsg byteToCommandMsg(size_t length, const std::vector<uint8_t>& bytes, ExchangeInterface interface) {
    // Never read past what was given.
    return byteToCommandMsg(std::min(length, bytes.size()), bytes.data(), interface);
}

} // namespace zelvo
