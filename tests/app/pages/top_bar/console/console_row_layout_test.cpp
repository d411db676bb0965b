/*
 * Checks the pure geometry of console rows. consoleColumns divides a row width into fixed columns
 * for time, badge, interface and copy, and gives the message whatever is left. consoleTableRow and
 * consoleCompactRow turn the measured sizes of a row's parts into rectangles and a row height.
 */
#include "app/pages/top_bar/console/view/console_row_layout.h"

#include <gtest/gtest.h>

using namespace zelvo;

TEST(ConsoleRowLayout, TableColumnsHaveTheirFixedWidthsAndTheMessageTakesTheRest) {
    // At a width of 900, the columns start after kConsoleRowPadding and follow one another with no
    // gap. QRect::right() is inclusive, which is why each next left is right() + 1.
    const ConsoleColumns c = consoleColumns(900);
    EXPECT_EQ(c.time.left(), kConsoleRowPadding);
    EXPECT_EQ(c.time.width(), 96);
    EXPECT_EQ(c.badge.left(), c.time.right() + 1);
    EXPECT_EQ(c.badge.width(), 84);
    EXPECT_EQ(c.interface.width(), 100);
    EXPECT_EQ(c.copy.width(), 36);
    // The copy column ends exactly one padding before the row's end: its inclusive right edge is
    // 900 − padding − 1.
    EXPECT_EQ(c.copy.right(), 900 - kConsoleRowPadding - 1);
    EXPECT_EQ(c.message.left(), c.interface.right() + 1);
    EXPECT_EQ(c.message.right() + 1, c.copy.left());
}

TEST(ConsoleRowLayout, RowsGrowWithTheirMessageAndKeepTheirTouchTargets) {
    ConsoleRowParts parts;
    parts.badge = {44, 20};
    parts.time = {70, 16};
    parts.interface = {50, 16};
    parts.lineHeight = 16;
    parts.messageLineHeight = 17;
    parts.messageHeight = 17;

    // A one-line message, 17 high, is shorter than the 28-pixel copy button, so the button sets
    // the row height, plus vertical padding above and below.
    const ConsoleRowLayout oneLine = consoleTableRow(900, parts);
    EXPECT_EQ(oneLine.copy.size(), QSize(28, 28));
    EXPECT_EQ(oneLine.height, 28 + 2 * kConsoleRowVerticalPadding);
    // Three lines, 51 pixels, are taller than the button, so the row grows to fit the message.
    parts.messageHeight = 3 * 17;
    const ConsoleRowLayout threeLines = consoleTableRow(900, parts);
    EXPECT_GT(threeLines.height, oneLine.height);
    EXPECT_EQ(threeLines.time.top(), oneLine.time.top()) << "the columns stay on the first line";

    parts.messageHeight = 17;
    // In the compact layout the copy target is 36×36, larger than the table's 28×28.
    const ConsoleRowLayout compact = consoleCompactRow(500, parts);
    EXPECT_EQ(compact.copy.size(), QSize(36, 36));
    // The 20-high badge is centred on the 16-high time, so its top sits (20 − 16) / 2 = 2 pixels
    // higher.
    EXPECT_EQ(compact.badge.top(), compact.time.top() - (20 - 16) / 2) << "first line side by side";
    EXPECT_GT(compact.message.top(), compact.copy.bottom()) << "the message follows on its own line";
    EXPECT_EQ(compact.message.width(), 500 - 2 * kConsoleRowPadding);

    // Too narrow for the three side by side: they wrap.
    const ConsoleRowLayout narrow = consoleCompactRow(160, parts);
    // At 160 there is no room for badge, time and interface on one line, so the interface drops
    // below the badge and still stops short of the copy button.
    EXPECT_GT(narrow.interface.top(), narrow.badge.top());
    EXPECT_LE(narrow.interface.right(), narrow.copy.left());

    // The not-sent tag takes its width from the message.
    parts.notSent = {90, 18};
    // The not-sent tag takes the right end of the message area, and the message text stops before
    // it.
    const ConsoleRowLayout tagged = consoleTableRow(900, parts);
    EXPECT_EQ(tagged.notSent.right(), oneLine.message.right());
    EXPECT_LT(tagged.message.right(), tagged.notSent.left());
}
