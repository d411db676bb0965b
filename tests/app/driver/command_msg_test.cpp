/*
 * Tests building command messages from outgoing text and from received bytes, along with the
 * helpers they use: lossy UTF-8 decoding, the integer reader, the time stamp, and the link enums'
 * indices and labels. Both kinds of message split on single spaces and read section, command and
 * value from the first three words. An outgoing message falls back to 9999 for a missing or
 * unreadable word; a received one falls back to 0.
 */
#include "app/driver/command_msg.h"
#include "app/driver/decimal_words.h"

#include <gtest/gtest.h>
#include <limits>

using namespace zelvo;

namespace {
std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}
// Builds an incoming message from the whole string as though it had arrived over USB HID.
CommandMsg received(std::string_view s) {
    return byteToCommandMsg(s.size(), bytesOf(s), ExchangeInterface::usbHid);
}
} // namespace

TEST(CommandMsg, NumbersOfOutgoingAndIncomingRecords) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
        int64_t outSection, outCommand, outValue;
        int64_t inSection, inCommand, inValue;
    };
    // Empty words come from leading, doubled or trailing spaces. For example, "4  3" splits into
    // 4, an empty word and 3, so the empty command fails to read and the value comes from 3.
    const std::vector<Case> cases = {
        {"0 3", {"0", "3"}, 0, 3, 9999, 0, 3, 0},
        {"4 3=0 45", {"4", "3=0", "45"}, 4, 9999, 45, 4, 0, 45},
        {"", {""}, 9999, 9999, 9999, 0, 0, 0},
        {"1 4 ", {"1", "4", ""}, 1, 4, 9999, 1, 4, 0},
        {"4  3", {"4", "", "3"}, 4, 9999, 3, 4, 0, 3},
        {"abc 3 1", {"abc", "3", "1"}, 9999, 3, 1, 0, 3, 1},
        {"7 0x1F -2", {"7", "0x1F", "-2"}, 7, 31, -2, 7, 31, -2},
    };
    for (const auto& c : cases) {
        CommandMsg out = stringToCommandMsg(c.text);
        EXPECT_EQ(out.split, c.words) << c.text;
        EXPECT_EQ(out.direction, ExchangeDirection::send);
        EXPECT_EQ(out.interface, ExchangeInterface::none);
        // An outgoing message keeps the bytes of its text unchanged in its buffer.
        EXPECT_EQ(out.buffer, bytesOf(c.text));
        EXPECT_EQ(std::tuple(out.section, out.command, out.value),
                  std::tuple(c.outSection, c.outCommand, c.outValue))
            << c.text;
        CommandMsg in = received(c.text);
        EXPECT_EQ(in.direction, ExchangeDirection::accepted);
        EXPECT_EQ(in.interface, ExchangeInterface::usbHid);
        EXPECT_EQ(std::tuple(in.section, in.command, in.value),
                  std::tuple(c.inSection, c.inCommand, c.inValue))
            << c.text;
    }
}

// The CR LF stays in the last split word, but the integer reader skips it as white space, so the
// value is still 7.
TEST(CommandMsg, LineEndAroundAWordIsWhiteSpace) {
    CommandMsg in = received("4 3 7\r\n");
    EXPECT_EQ(in.value, 7);
    EXPECT_EQ(in.split.back(), "7\r\n");
}

TEST(CommandMsg, CanFrameKeepsItsBytesAndDecodesLossily) {
    std::vector<uint8_t> frame = bytesOf("3 0 0 ");
    const std::vector<uint8_t> raw = {0x12, 0x80, 0xFF, 0xC3, 0xA9, 0xE2, 0x82, 0x00};
    frame.insert(frame.end(), raw.begin(), raw.end());
    CommandMsg msg = byteToCommandMsg(frame.size(), frame);
    EXPECT_EQ(msg.buffer, frame);
    EXPECT_EQ(std::tuple(msg.section, msg.command, msg.value), std::tuple(3, 0, 0));
    // 0x80 and 0xFF each become U+FFFD, "é" stays, the cut sequence E2 82 becomes one U+FFFD.
    // The frame's last byte (0x00) is kept as a character.
    EXPECT_EQ(msg.text, std::string("3 0 0 \x12\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\0", 19));
}

TEST(CommandMsg, IncomingLengthCutsTheList) {
    std::vector<uint8_t> bytes = bytesOf("1 2 3 4 5");
    // A length of 5 keeps only the first five bytes, "1 2 3", so only those are decoded into the
    // text.
    CommandMsg msg = byteToCommandMsg(5, bytes);
    EXPECT_EQ(msg.text, "1 2 3");
    // A length past the list never reads past it.
    EXPECT_EQ(byteToCommandMsg(100, bytes).buffer.size(), bytes.size());
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"\xC0\xAF", r + r},         // overlong lead bytes are never valid
        {"\xED\xA0\x80", r + r + r}, // surrogate: ED takes only 80..9F
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98", r},                 // truncated at the end
        {"\xF4\x90\x80\x80", r + r + r + r}, // past U+10FFFF
        {"a\xE2\x82z", "a" + r + "z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8Lossy(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()), c.out);
    }
}

// Accepts optional white space around the number, one sign, and decimal digits or 0x/0X hex
// digits. Refuses an empty word, extra characters and anything outside int64, including hex above
// the largest positive value.
TEST(IntegerReader, AcceptsTheGrammarAndRefusesOverflow) {
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {"0", 0},
        {" \t12\r\n", 12},
        {"+5", 5},
        {"-5", -5},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-0x10", -16},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"0x7FFFFFFFFFFFFFFF", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"0xFFFFFFFFFFFFFFFF", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"3=0", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"0x1g", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(readInteger(word), expected) << '"' << word << '"';
}

// The stamp comes from the current clock, so it is checked by shape only: nine characters in the
// form MM:SS.mmm.
TEST(CommandMsg, StampIsMinuteSecondAndMillisecond) {
    CommandMsg msg = stringToCommandMsg("0 3");
    const std::string_view time = msg.time;
    EXPECT_TRUE(time.size() == 9 && time[2] == ':' && time[5] == '.' && isDecimalDigits(time.substr(0, 2)) &&
                isDecimalDigits(time.substr(3, 2)) && isDecimalDigits(time.substr(6)))
        << msg.time;
}

// Pins the enums' numeric values and labels. The from-index functions return nullopt outside the
// known range, for example 18 and -1 for WorkState and 3 for ExchangeInterface.
TEST(LinkEnums, IndicesAndLabels) {
    EXPECT_EQ(workStateLabel(WorkState::notFound), "Платформа не найдена..");
    EXPECT_EQ(workStateLabel(WorkState::noPermission), "Нет разрешнеия");
    EXPECT_EQ(workStateFromIndex(17), WorkState::bluetoothOff);
    EXPECT_EQ(workStateFromIndex(18), std::nullopt);
    EXPECT_EQ(workStateFromIndex(-1), std::nullopt);
    EXPECT_EQ(static_cast<int>(ExchangeInterface::none), 6);
    EXPECT_EQ(exchangeInterfaceLabel(ExchangeInterface::none), "---");
    EXPECT_EQ(exchangeInterfaceLabel(ExchangeInterface::usbHid), "Usb-Hid");
    EXPECT_EQ(exchangeInterfaceFromIndex(3), std::nullopt);
    EXPECT_EQ(exchangeInterfaceFromIndex(6), ExchangeInterface::none);
    EXPECT_EQ(static_cast<int>(ExchangeDirection::send), 1);
    EXPECT_EQ(static_cast<int>(InterfaceState::errorOut), 6);
}

TEST(CommandMsg, StampCountsMillisecondsNotMicroseconds) {
    using namespace std::chrono;
    // 14:05:07.123456 local time today; the stamp carries no hour.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 7;
    // mktime turns the edited local time back into a time_t, so base is today at 14:05:07.000
    // local time.
    auto base = system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(messageTimeStampAt(base + microseconds(123456)), "05:07.123");
    // Within one second the stamps now always increase.
    EXPECT_EQ(messageTimeStampAt(base + microseconds(123900)), "05:07.123");
    // Milliseconds are truncated, not rounded: 123900 µs still reads .123 and 124100 µs reads
    // .124.
    EXPECT_EQ(messageTimeStampAt(base + microseconds(124100)), "05:07.124");
    EXPECT_EQ(messageTimeStampAt(base + microseconds(999999)), "05:07.999");
}
