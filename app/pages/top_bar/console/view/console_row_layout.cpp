/*
 * Turns a row width and the measured sizes of one row's texts into rectangles for each part and
 * the row's height, in one of two arrangements: fixed columns on one line (table) or items flowed
 * above the message (compact). It also decides from the page width and text scale which
 * arrangement and whether the wide page applies. `consoleColumns` fixes the horizontal extents,
 * and `consoleMessageWidth` is shared with both row builders so the message's measured width
 * matches where it is placed.
 */
#include "app/pages/top_bar/console/view/console_row_layout.h"

#include <algorithm>

namespace zelvo {

bool consoleUsesWideLayout(int width) {
    return width >= kConsoleWideMinWidth;
}

bool consoleUsesTableLayout(int width, double textScale) {
    return width >= kConsoleTableMinWidth && textScale <= kConsoleTableMaxTextScale;
}

ConsoleColumns consoleColumns(int width) {
    ConsoleColumns c;
    int x = kConsoleRowPadding;
    c.time = QRect(x, 0, kConsoleTimeColumn, 0);
    x += kConsoleTimeColumn;
    c.badge = QRect(x, 0, kConsoleDirectionColumn, 0);
    x += kConsoleDirectionColumn;
    c.interface = QRect(x, 0, kConsoleInterfaceColumn, 0);
    x += kConsoleInterfaceColumn;
    // Clamped to `x` so a very narrow width gives an empty message column instead of a negative
    // one. E.g. width 700: the fixed columns end at 12+96+84+100 = 292, the copy column starts at
    // max(292, 700-12-36) = 652, leaving 360 for the message.
    const int copyLeft = std::max(x, width - kConsoleRowPadding - kConsoleCopyColumn);
    c.message = QRect(x, 0, copyLeft - x, 0);
    c.copy = QRect(copyLeft, 0, kConsoleCopyColumn, 0);
    return c;
}

int consoleMessageWidth(int width, bool table, int notSentWidth) {
    const int column = table ? consoleColumns(width).message.width() : width - 2 * kConsoleRowPadding;
    // The not-sent tag takes its width plus a gap; the result is kept at least 1, so the text is
    // never laid out at zero or negative width.
    const int tag = notSentWidth > 0 ? notSentWidth + kConsoleNotSentGap : 0;
    return std::max(1, column - tag);
}

namespace {

// The not-sent tag at the right end of the message's area, centred on its
// first line.
QRect notSentTag(const QRect& area, const ConsoleRowParts& parts) {
    if (parts.notSent.isEmpty())
        return {};
    // `right() + 1` is the area's outer edge, so the tag's right side lines up with the area's; it
    // is centred on the message's first line, not on all its lines.
    return QRect(area.right() + 1 - parts.notSent.width(),
                 area.top() + (parts.messageLineHeight - parts.notSent.height()) / 2, parts.notSent.width(),
                 parts.notSent.height());
}

int tagWidth(const ConsoleRowParts& parts) {
    return parts.notSent.isEmpty() ? 0 : parts.notSent.width();
}

} // namespace

ConsoleRowLayout consoleTableRow(int width, const ConsoleRowParts& parts) {
    const ConsoleColumns c = consoleColumns(width);
    const int pad = kConsoleRowVerticalPadding;
    // One line of the row is as tall as its tallest single-line item, never under the copy target.
    // E.g. lineHeight 16 with box 28 puts the time at 6 + (28-16)/2 = 12.
    const int box =
        std::max({kConsoleTableCopyTarget, parts.lineHeight, parts.messageLineHeight, parts.badge.height()});
    const auto centred = [&](int h) { return pad + (box - h) / 2; };
    ConsoleRowLayout r;
    // The 4 pixels taken off keep each item clear of the next column.
    r.time = QRect(c.time.left(), centred(parts.lineHeight), c.time.width() - 4, parts.lineHeight);
    r.badge = QRect(c.badge.left(), centred(parts.badge.height()),
                    std::min(parts.badge.width(), c.badge.width() - 4), parts.badge.height());
    r.interface =
        QRect(c.interface.left(), centred(parts.lineHeight), c.interface.width() - 4, parts.lineHeight);
    const int messageTop = centred(parts.messageLineHeight);
    // The tag is placed against the full message column, while the message itself gets that column
    // less the tag and gap, so the two never overlap.
    r.notSent =
        notSentTag(QRect(c.message.left(), messageTop, c.message.width(), parts.messageHeight), parts);
    r.message = QRect(c.message.left(), messageTop, consoleMessageWidth(width, true, tagWidth(parts)),
                      parts.messageHeight);
    r.copy = QRect(c.copy.left() + (c.copy.width() - kConsoleTableCopyTarget) / 2,
                   centred(kConsoleTableCopyTarget), kConsoleTableCopyTarget, kConsoleTableCopyTarget);
    // A message of several lines reaches below the first-line box, and the row grows to hold it.
    r.height = std::max(pad + box, messageTop + parts.messageHeight) + pad;
    return r;
}

ConsoleRowLayout consoleCompactRow(int width, const ConsoleRowParts& parts) {
    ConsoleRowLayout r;
    const int pad = kConsoleRowVerticalPadding;
    const int left = kConsoleRowPadding;
    const int copyLeft = std::max(left, width - kConsoleRowPadding - kConsoleCompactCopyTarget);
    // Items end a gap before the copy button; at least one pixel wide even when the button leaves
    // no room.
    const int lineRight = std::max(left + 1, copyLeft - kConsoleCompactGap);
    r.copy = QRect(copyLeft, pad, kConsoleCompactCopyTarget, kConsoleCompactCopyTarget);

    // Flow the three items; a line is as high as its tallest item, the first
    // one centred beside the copy button.
    const int line = std::max({parts.badge.height(), parts.time.height(), parts.interface.height()});
    int x = left;
    // Centres the first line beside the copy button: a 36 target and a 20 line give y = 6 + 8 =
    // 14; a line taller than the target starts at the padding.
    int y = pad + std::max(0, (kConsoleCompactCopyTarget - line) / 2);
    QRect* targets[] = {&r.badge, &r.time, &r.interface};
    const QSize sizes[] = {parts.badge, parts.time, parts.interface};
    for (int i = 0; i < 3; ++i) {
        // An item wider than the whole line is cut to it; an item wraps only when it is not the
        // first on its line, so a line is never empty.
        const int w = std::min(sizes[i].width(), lineRight - left);
        if (x > left && x + w > lineRight) {
            x = left;
            y += line + kConsoleCompactGap / 2;
        }
        *targets[i] = QRect(x, y + (line - sizes[i].height()) / 2, w, sizes[i].height());
        x += w + kConsoleCompactGap;
    }
    // The message starts below whichever is lower, the copy button or the last line of items.
    const int messageTop = std::max(r.copy.bottom() + 1, y + line) + kConsoleCompactGap / 2;
    r.notSent =
        notSentTag(QRect(left, messageTop, width - 2 * kConsoleRowPadding, parts.messageHeight), parts);
    r.message =
        QRect(left, messageTop, consoleMessageWidth(width, false, tagWidth(parts)), parts.messageHeight);
    r.height = messageTop + parts.messageHeight + pad + 2;
    return r;
}

} // namespace zelvo
