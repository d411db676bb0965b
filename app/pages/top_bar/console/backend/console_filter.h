#pragma once

#include "app/driver/command_msg.h"

#include <QString>

#include <optional>
#include <vector>

namespace zelvo {

// The text the console shows for a message, searches in and copies for a
// message that carries only raw bytes: the bytes as upper-case hexadecimal
// pairs joined by blanks when there is no text; otherwise the text with every
// control character but tab, line feed and carriage return written as "\x"
// and two lower-case hexadecimal digits.
QString consoleMessageText(const CommandMsg& message);

// What the console copies for a message: its text, or the display text when
// the text is empty.
QString consoleCopyText(const CommandMsg& message);

// Display label of the interface a message crossed.
QString consoleInterfaceLabel(const CommandMsg& message);

// One message of the console's shown list, with what the sender said of it
// when the list was taken.
struct ConsoleEntry {
    CommandMsgRef message;
    bool notSent = false;
};

// The direction filter (none: all) and the search text of the console.
struct ConsoleFilter {
    std::optional<ExchangeDirection> direction;
    QString search;

    // The search text trimmed, in lower case.
    QString query() const;
    // The direction matches, and the query is empty or found in the lower-case
    // display text or interface label.
    bool passes(const ConsoleEntry& entry) const { return passes(entry, query()); }
    bool passes(const ConsoleEntry& entry, const QString& query) const;
};

// The figures of the console's count line. `received` and `sent` count the
// whole shown list, ignoring the filter and the search.
struct ConsoleCounts {
    int shown = 0;
    int total = 0;
    int received = 0;
    int sent() const { return total - received; }

    bool operator==(const ConsoleCounts&) const = default;
};

// The entries that pass, in order, and the counts of the shown list.
struct ConsoleFilterResult {
    std::vector<ConsoleEntry> rows;
    ConsoleCounts counts;
};

ConsoleFilterResult filterConsole(const std::vector<ConsoleEntry>& shown, const ConsoleFilter& filter);

// "shown/total · RX received · TX sent".
QString consoleCountLine(const ConsoleCounts& counts);

} // namespace zelvo
