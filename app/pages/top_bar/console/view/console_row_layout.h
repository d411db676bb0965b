#pragma once

#include <QRect>
#include <QSize>

namespace zelvo {

// Layout rules of the console, measured on the width the console page gets.
inline constexpr int kConsoleWideMinWidth = 1000; // quick commands panel at the left
inline constexpr int kConsoleTableMinWidth = 700; // one-line rows in fixed columns
inline constexpr double kConsoleTableMaxTextScale = 1.4;

bool consoleUsesWideLayout(int width);
bool consoleUsesTableLayout(int width, double textScale);

// Columns of the table layout; the message column takes what is left.
inline constexpr int kConsoleTimeColumn = 96;
inline constexpr int kConsoleDirectionColumn = 84;
inline constexpr int kConsoleInterfaceColumn = 100;
inline constexpr int kConsoleCopyColumn = 36;
inline constexpr int kConsoleRowPadding = 12; // left and right of a row and of the column heads
inline constexpr int kConsoleRowVerticalPadding = 6;
inline constexpr int kConsoleTableCopyTarget = 28;   // copy button's touch area, table layout
inline constexpr int kConsoleCompactCopyTarget = 36; // and compact layout
inline constexpr int kConsoleCompactGap = 8;
inline constexpr int kConsoleNotSentGap = 8;

// The horizontal extent of each column at a row width (top 0, height 0).
struct ConsoleColumns {
    QRect time, badge, interface, message, copy;
};
ConsoleColumns consoleColumns(int width);

// Where the parts of one row stand, and the row's height.
struct ConsoleRowLayout {
    QRect badge, time, interface, message, notSent, copy;
    int height = 0;
};

// Width the message text may take in a row, with the not-sent tag of
// `notSentWidth` (0: none) beside it.
int consoleMessageWidth(int width, bool table, int notSentWidth);

// Sizes of what one row shows. `lineHeight` is one line of the small texts,
// `messageLineHeight` one line of the message, `messageHeight` all its lines;
// `notSent` is the size of the not-sent tag, empty when the row has none.
struct ConsoleRowParts {
    QSize badge, time, interface;
    int lineHeight = 0;
    int messageLineHeight = 0;
    int messageHeight = 0;
    QSize notSent;
};

// A table row: one line of columns, each centred on the first line of the
// message; the row grows with the message's further lines.
ConsoleRowLayout consoleTableRow(int width, const ConsoleRowParts& parts);

// A compact row: badge, time and interface side by side, wrapping to further
// lines when they do not fit beside the copy button; the message below on its
// own line(s).
ConsoleRowLayout consoleCompactRow(int width, const ConsoleRowParts& parts);

} // namespace zelvo
