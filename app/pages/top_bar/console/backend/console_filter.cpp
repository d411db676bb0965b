/*
 * Turns console messages into text to show, search and copy, and filters a screen's shown list.
 * Every row is checked against the direction and the search, while the received count covers the
 * whole list.
 */
#include "app/pages/top_bar/console/backend/console_filter.h"

namespace zelvo {

namespace {

bool shownAsEscape(char32_t c) {
    // Bytes 0 to 0x1F, except tab, line feed and carriage return, are escaped, and so is 0x7F.
    return (c <= 0x1F && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F;
}

} // namespace

QString consoleMessageText(const CommandMsg& message) {
    // Hex is used only when there is no text but there are bytes. When both are empty, the loop
    // below runs on nothing and the result is an empty string.
    if (message.text.empty() && !message.buffer.empty()) {
        QString hex;
        // Each byte takes up to three characters: two digits and a blank.
        hex.reserve(static_cast<qsizetype>(message.buffer.size() * 3));
        for (uint8_t byte : message.buffer) {
            if (!hex.isEmpty())
                hex += QLatin1Char(' ');
            // Bytes 0x0A and 0xFF become "0A FF".
            hex += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        }
        return hex;
    }
    const QString text = QString::fromStdString(message.text);
    QString shown;
    shown.reserve(text.size());
    // Each UTF-16 unit is checked. A byte 0x1B becomes "\x1b" in lower case, and characters
    // outside the control range pass through unchanged.
    for (QChar c : text) {
        if (shownAsEscape(c.unicode()))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString consoleCopyText(const CommandMsg& message) {
    // A copy gives the raw text without escapes, and uses the display text only when the text is
    // empty.
    return message.text.empty() ? consoleMessageText(message) : QString::fromStdString(message.text);
}

QString consoleInterfaceLabel(const CommandMsg& message) {
    const std::string_view label = exchangeInterfaceLabel(message.interface);
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QString ConsoleFilter::query() const {
    return search.trimmed().toLower();
}

bool ConsoleFilter::passes(const ConsoleEntry& entry, const QString& q) const {
    const CommandMsg& message = *entry.message;
    if (direction && *direction != message.direction)
        return false;
    // The query must already be trimmed and in lower case, as query() makes it.
    return q.isEmpty() || consoleMessageText(message).toLower().contains(q) ||
           consoleInterfaceLabel(message).toLower().contains(q);
}

ConsoleFilterResult filterConsole(const std::vector<ConsoleEntry>& shown, const ConsoleFilter& filter) {
    ConsoleFilterResult result;
    result.counts.total = static_cast<int>(shown.size());
    // The query is worked out once for the whole list rather than once per entry.
    const QString query = filter.query();
    for (const ConsoleEntry& entry : shown) {
        // Received is counted before filtering, so it and the sent count cover every entry. With
        // total 10 and 4 accepted, sent is 6.
        if (entry.message->direction == ExchangeDirection::accepted)
            ++result.counts.received;
        if (filter.passes(entry, query))
            result.rows.push_back(entry);
    }
    result.counts.shown = static_cast<int>(result.rows.size());
    return result;
}

QString consoleCountLine(const ConsoleCounts& counts) {
    // With shown 3, total 10 and received 4, the line reads "3/10 · RX 4 · TX 6".
    return QStringLiteral("%1/%2 · RX %3 · TX %4")
        .arg(counts.shown)
        .arg(counts.total)
        .arg(counts.received)
        .arg(counts.sent());
}

} // namespace zelvo
