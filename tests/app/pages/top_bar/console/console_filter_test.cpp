/*
 * Checks the console's pure text and filter helpers. consoleMessageText turns a message into its
 * display text; consoleCopyText gives the text put on the clipboard. filterConsole applies a
 * direction and a search string to the entries and returns the passing rows with their counts, and
 * consoleCountLine formats those counts.
 */
#include "app/pages/top_bar/console/backend/console_filter.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Parses the bytes as a received record; the interface defaults to USB HID.
CommandMsgRef filterIncoming(std::string_view bytes,
                             ExchangeInterface interface = ExchangeInterface::usbHid) {
    return std::make_shared<const CommandMsg>(
        byteToCommandMsg(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), interface));
}

// Builds the message directly with only its buffer set, skipping byteToCommandMsg, so the message
// carries bytes but no parsed text.
CommandMsgRef bytesOnly(std::vector<uint8_t> bytes) {
    CommandMsg m(ExchangeInterface::usbHid, bytes.size());
    m.buffer = std::move(bytes);
    return std::make_shared<const CommandMsg>(std::move(m));
}

} // namespace

TEST(ConsoleMessageText, EscapesControlCharactersAndShowsBareBytesAsHex) {
    struct Case {
        const char* name;
        CommandMsgRef message;
        QString shown;
    };
    // Control bytes are escaped as lowercase \xNN, while tab, line feed, carriage return and UTF-8
    // text pass through unchanged. A bytes-only message is shown as uppercase hex pairs separated
    // by spaces, and an empty one as an empty string.
    const Case cases[] = {
        {"bytes only", bytesOnly({0x0A, 0xFF, 0x03}), QStringLiteral("0A FF 03")},
        {"plain text", filterIncoming("4 3 0 30"), QStringLiteral("4 3 0 30")},
        {"NUL", filterIncoming(std::string_view("7 9 a\0b", 7)), QStringLiteral("7 9 a\\x00b")},
        {"escape and bell", filterIncoming("1 2 \x1b[0m\x07"), QStringLiteral("1 2 \\x1b[0m\\x07")},
        {"DEL and 0x1F", filterIncoming("1 2 \x7f\x1f"), QStringLiteral("1 2 \\x7f\\x1f")},
        {"tab, line feed, carriage return kept", filterIncoming("1 2\t3\r\n"), QStringLiteral("1 2\t3\r\n")},
        {"empty", bytesOnly({}), QString()},
        {"UTF-8 kept", filterIncoming("1 2 тест"), QStringLiteral("1 2 тест")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(consoleMessageText(*c.message), c.shown);
    }
    // Copying a bytes-only message gives the same hex as the display.
    EXPECT_EQ(consoleCopyText(*bytesOnly({0x0A, 0xFF})), QStringLiteral("0A FF"));
    // Copying a message with text gives its raw text, NUL included, not the escaped form.
    EXPECT_EQ(consoleCopyText(*filterIncoming(std::string_view("7 9 a\0b", 7))),
              QString::fromUtf8("7 9 a\0b", 7))
        << "a message with text is copied as its text";
}

TEST(ConsoleFilter, CountsIgnoreTheFilterAndTheSearch) {
    // stringToCommandMsg builds outgoing messages. Together with the two incoming records this
    // gives two received and two sent entries, three of them on HID and one on CDC.
    auto sent = std::make_shared<const CommandMsg>(stringToCommandMsg("4 3=0 45", ExchangeInterface::usbHid));
    auto cdc = std::make_shared<const CommandMsg>(stringToCommandMsg("1 4", ExchangeInterface::usbCdc));
    const std::vector<ConsoleEntry> shown = {
        {filterIncoming("4 3 0 30")}, {sent}, {cdc}, {filterIncoming("0 3 1")}};
    struct Case {
        std::optional<ExchangeDirection> direction;
        QString search;
        int passing;
    };
    // These cases show that the search is trimmed (" hid ") and case-insensitive ("usb-CDC"), and
    // that it matches the interface name as well as the text. For example, "hid" matches the three
    // HID entries, and together with the send filter only the sent HID one.
    const Case cases[] = {
        {std::nullopt, "", 4},
        {ExchangeDirection::accepted, "", 2},
        {ExchangeDirection::send, "", 2},
        {std::nullopt, "usb-CDC", 1},
        {std::nullopt, " hid ", 3},
        {ExchangeDirection::send, "hid", 1},
        {std::nullopt, "nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        const ConsoleFilterResult result = filterConsole(shown, ConsoleFilter{c.direction, c.search});
        // Only the passing count changes from case to case; the total of 4 and the received tally
        // of 2 stay the same whatever the filter and search are.
        EXPECT_EQ(result.counts, (ConsoleCounts{c.passing, 4, 2}));
        EXPECT_EQ(static_cast<int>(result.rows.size()), c.passing);
    }
    // The count line is passing over total, followed by the RX and TX tallies.
    EXPECT_EQ(consoleCountLine({0, 4, 2}), QStringLiteral("0/4 · RX 2 · TX 2"));
}
