/*
 * Tests the console view in its own window through the fixture. Commands can be typed, sent,
 * trimmed and chosen from quick tiles or their sheet. The list can be paused and cleared, filtered
 * by direction and search, and made to follow the latest message. The tests also cover the wide
 * and table layouts, row details, copying, text selection and tooltips, and a feed that does no
 * work while covered. Sent bytes are compared with the fixture's written list, and rows are read
 * from the feed's model after the manual clock has settled.
 */
#include "tests/app/pages/top_bar/console/console_fixture.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/theme/console_style.h"
#include "app/pages/top_bar/console/view/console_widgets.h"
#include "tests/support/sent_commands.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

using namespace zelvo;
using zelvo::testing::ConsoleFixture;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::sendAsPage;
using zelvo::testing::waitFor;

namespace {

using ConsoleViewTest = ConsoleFixture;

// Builds the expected contents of written, one byte vector per command, with no terminator.
std::vector<std::vector<uint8_t>> sent(std::initializer_list<std::string_view> texts) {
    std::vector<std::vector<uint8_t>> out;
    for (std::string_view t : texts)
        out.emplace_back(t.begin(), t.end());
    return out;
}

} // namespace

TEST_F(ConsoleViewTest, ATypedCommandIsSentOnEnterAndListedAsTx) {
    attachWriter();
    open();
    auto* command = find<QLineEdit>(QStringLiteral("console-command"));
    auto* send = find<QAbstractButton>(QStringLiteral("console-send"));
    ASSERT_TRUE(command && send);
    // The send button is disabled while the field is empty.
    EXPECT_FALSE(send->isEnabled());

    QTest::keyClicks(command, QStringLiteral("1 5"));
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClick(command, Qt::Key_Return);
    // Pressing Enter writes the command straight away; its row appears only after a refresh, hence
    // settleUntil.
    EXPECT_EQ(written, sent({"1 5"}));
    ASSERT_TRUE(settleUntil([&] { return rows().rowCount() == 1; }));
    EXPECT_EQ(rowText(0), QStringLiteral("1 5"));
    EXPECT_EQ(rows().row(0).entry.message->direction, ExchangeDirection::send);
    EXPECT_FALSE(rows().row(0).entry.notSent);

    // The field keeps the command, so the button sends it again.
    EXPECT_EQ(command->text(), QStringLiteral("1 5"));
    click(QStringLiteral("console-send"));
    EXPECT_EQ(written, sent({"1 5", "1 5"}));
    ASSERT_TRUE(settleUntil([&] { return rows().rowCount() == 2; }));
}

// The field is trimmed before sending. Blank or whitespace-only text both disables the button and
// makes Enter a no-op, while "  0 3 " goes out as "0 3".
TEST_F(ConsoleViewTest, CommandsAreTrimmedAndBlanksSendNothing) {
    attachWriter();
    open();
    auto* command = find<QLineEdit>(QStringLiteral("console-command"));
    auto* send = find<QAbstractButton>(QStringLiteral("console-send"));
    struct Case {
        QString typed;
        std::vector<std::vector<uint8_t>> written;
    };
    const Case cases[] = {
        {QStringLiteral(""), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral(" \t "), {}},
        {QStringLiteral("  0 3 "), sent({"0 3"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        written.clear();
        command->setText(c.typed);
        EXPECT_EQ(send->isEnabled(), !c.written.empty());
        QTest::keyClick(command, Qt::Key_Return);
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(ConsoleViewTest, ACommandThatNeverLeftIsListedAndMarkedNotSent) {
    open();
    // Nothing is attached to write to yet, so this command never leaves; the second one goes out
    // once the writer is attached.
    view->send(QStringLiteral("0 3")); // no platform connected
    attachWriter();
    view->send(QStringLiteral("1 4"));
    ASSERT_TRUE(settleUntil([&] { return rows().rowCount() == 2; }));
    EXPECT_EQ(rows().row(0).entry.message->direction, ExchangeDirection::send);
    // The model exposes the mark through NotSentRole: it is true for row 0, "0 3", and false for
    // row 1.
    EXPECT_TRUE(rows().data(rows().index(0), ConsoleMessageModel::NotSentRole).toBool());
    EXPECT_FALSE(rows().data(rows().index(1), ConsoleMessageModel::NotSentRole).toBool());
    EXPECT_EQ(written, sent({"1 4"}));
}

TEST_F(ConsoleViewTest, QuickCommandTilesSelectAndTheirArrowsSend) {
    attachWriter();
    open({1280, 800});
    ASSERT_TRUE(view->wideLayout());
    auto* command = find<QLineEdit>(QStringLiteral("console-command"));

    // Tiles are named console-quick-select-<command> and their arrows
    // console-quick-send-<command>. Selecting puts the text in the field with the cursor at its
    // end (3 is the length of "0 6") and no selection.
    click(QStringLiteral("console-quick-select-0 6"));
    EXPECT_EQ(command->text(), QStringLiteral("0 6"));
    EXPECT_EQ(command->cursorPosition(), 3);
    EXPECT_FALSE(command->hasSelectedText());
    EXPECT_TRUE(written.empty()) << "selecting must not send";

    click(QStringLiteral("console-quick-send-1 19 100 1"));
    EXPECT_EQ(written, sent({"1 19 100 1"}));
    // The arrow sends its own command and leaves the text already in the field unchanged.
    EXPECT_EQ(command->text(), QStringLiteral("0 6")) << "sending a quick command leaves the field alone";
}

TEST_F(ConsoleViewTest, TheNarrowSheetClosesOnSelectAndStaysOpenOnSend) {
    attachWriter();
    open({600, 800});
    // At 600 the quick panel is hidden and reached through a sheet instead.
    ASSERT_FALSE(view->wideLayout());
    EXPECT_FALSE(find(QStringLiteral("console-quick-commands"))->isVisible());
    auto* command = find<QLineEdit>(QStringLiteral("console-command"));
    command->setFocus();

    click(QStringLiteral("console-quick-open"));
    ASSERT_NE(view->quickSheet(), nullptr);
    EXPECT_FALSE(command->hasFocus());
    // The sheet's inner "bottom-sheet" widget takes kQuickSheetFraction of the window height, to
    // within one pixel. Opening it moves focus away from the command field.
    EXPECT_NEAR(view->quickSheet()->findChild<QWidget*>(QStringLiteral("bottom-sheet"))->height(),
                window().height() * ConsoleView::kQuickSheetFraction, 1);

    auto* sheet = view->quickSheet();
    auto* sendArrow = sheet->findChild<QAbstractButton*>(QStringLiteral("console-quick-send-1 5"));
    ASSERT_NE(sendArrow, nullptr);
    QTest::mouseClick(sendArrow, Qt::LeftButton);
    EXPECT_EQ(written, sent({"1 5"}));
    EXPECT_EQ(view->quickSheet(), sheet) << "sending leaves the sheet open";

    auto* tile = sheet->findChild<QAbstractButton*>(QStringLiteral("console-quick-select-4 11=0"));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, tile->height() / 2));
    // The closing of the sheet is only visible once posted events have been handled.
    drainPostedEvents();
    EXPECT_EQ(view->quickSheet(), nullptr) << "selecting closes the sheet";
    EXPECT_EQ(command->text(), QStringLiteral("4 11=0"));
    EXPECT_EQ(written.size(), 1u);
}

// One message is shown before the pause, then 150 more arrive, numbered 100 to 249. On resume
// there are 100 rows, starting at 150: of the 151 messages, only the newest 100 are kept. While
// paused, the count label still reflects the single row that was taken.
TEST_F(ConsoleViewTest, PausedThrough150MessagesThenResumedShowsTheNewest100) {
    open();
    receive("4 3 0 1");
    settle();
    ASSERT_EQ(rows().rowCount(), 1);
    click(QStringLiteral("console-pause"));
    EXPECT_TRUE(find(QStringLiteral("console-paused"))->isVisible());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("console-pause"))->toolTip(),
              QStringLiteral("Продолжить журнал"));

    for (int i = 0; i < 150; ++i)
        receive("4 3 0 " + std::to_string(100 + i));
    settle();
    ASSERT_EQ(rows().rowCount(), 1) << "a paused list must not change";
    EXPECT_EQ(rowText(0), QStringLiteral("4 3 0 1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("console-count"))->text(), QStringLiteral("1/1 · RX 1 · TX 0"));

    click(QStringLiteral("console-pause"));
    EXPECT_FALSE(find(QStringLiteral("console-paused"))->isVisible());
    ASSERT_EQ(rows().rowCount(), 100);
    EXPECT_EQ(rowText(0), QStringLiteral("4 3 0 150")) << "the messages pushed out during the pause are gone";
    EXPECT_EQ(rowText(99), QStringLiteral("4 3 0 249"));
}

// Two received and two sent messages are filtered by a chip and a search. The search is set before
// the chip is clicked, and the chips act as a single choice. The search matches the escaped
// display text ("\x00"), is trimmed (" 4 3", "   "), and matches the interface name ("HID"). The
// clear action shows whenever the field is not empty, even if it holds only spaces. With no match,
// the list hides and the empty label shows its no-match text.
TEST_F(ConsoleViewTest, TheDirectionFilterAndTheSearchNarrowTheRows) {
    attachWriter();
    open();
    receive("4 3 0 30");
    sendAsPage("4 3=0 45");
    receive(std::string("7 9 a\0b", 7));
    sendAsPage("1 4");
    settle();
    ASSERT_EQ(rows().rowCount(), 4);

    auto* search = find<QLineEdit>(QStringLiteral("console-search"));
    QAction* clearSearch = search->findChild<QAction*>(QStringLiteral("console-search-clear"));
    ASSERT_NE(clearSearch, nullptr);
    struct Case {
        const char* chip;
        QString search;
        std::vector<QString> rows;
        QString count;
    };
    const Case cases[] = {
        {"all", "", {"4 3 0 30", "4 3=0 45", "7 9 a\\x00b", "1 4"}, "4/4 · RX 2 · TX 2"},
        {"accepted", "", {"4 3 0 30", "7 9 a\\x00b"}, "2/4 · RX 2 · TX 2"},
        {"send", "", {"4 3=0 45", "1 4"}, "2/4 · RX 2 · TX 2"},
        {"send", " 4 3", {"4 3=0 45"}, "1/4 · RX 2 · TX 2"},
        {"all", "HID", {"4 3 0 30", "4 3=0 45", "7 9 a\\x00b", "1 4"}, "4/4 · RX 2 · TX 2"},
        {"all", "   ", {"4 3 0 30", "4 3=0 45", "7 9 a\\x00b", "1 4"}, "4/4 · RX 2 · TX 2"},
        {"all", "\\x00", {"7 9 a\\x00b"}, "1/4 · RX 2 · TX 2"},
        {"accepted", "4 3=", {}, "0/4 · RX 2 · TX 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " / " + c.search.toStdString());
        search->setText(c.search);
        click(QStringLiteral("console-filter-") + QLatin1String(c.chip));
        for (const char* chip : {"all", "accepted", "send"})
            EXPECT_EQ(
                find<QAbstractButton>(QStringLiteral("console-filter-") + QLatin1String(chip))->isChecked(),
                std::string(chip) == c.chip);
        std::vector<QString> shown;
        for (int r = 0; r < rows().rowCount(); ++r)
            shown.push_back(rowText(r));
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(find<QLabel>(QStringLiteral("console-count"))->text(), c.count);
        EXPECT_EQ(clearSearch->isVisible(), !c.search.isEmpty());
        EXPECT_EQ(view->messageList()->isVisible(), !c.rows.empty());
        if (c.rows.empty()) {
            EXPECT_EQ(find<QLabel>(QStringLiteral("console-empty-text"))->text(),
                      QStringLiteral("Совпадений нет"));
        }
    }

    // The clear-search button empties the field.
    search->setText(QStringLiteral("zzz"));
    // Triggering the clear action empties the field, and the action hides with it.
    clearSearch->trigger();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(clearSearch->isVisible());
}

// Clear empties the shared buffer itself, not just the frozen list, while the pause and its mark
// stay. The empty label now shows its no-messages text, which differs from the no-match text.
TEST_F(ConsoleViewTest, ClearingWhilePausedEmptiesTheListAndKeepsThePause) {
    open();
    receive("4 3 0 30");
    settle();
    click(QStringLiteral("console-pause"));
    click(QStringLiteral("console-clear"));
    EXPECT_TRUE(dataConsole().exchangeData().empty());
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_TRUE(view->feed().paused());
    EXPECT_TRUE(find(QStringLiteral("console-paused"))->isVisible());
    EXPECT_FALSE(view->messageList()->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("console-empty-text"))->text(),
              QStringLiteral("Сообщений пока нет"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("console-count"))->text(), QStringLiteral("0/0 · RX 0 · TX 0"));
}

TEST_F(ConsoleViewTest, CanFramesAreNeverListedButSentCommandZeroIs) {
    attachWriter();
    open();
    // Neither this received record with raw bytes nor "4 x 5" below is listed; the sent "4 0" is
    // the one row.
    const std::string frame = std::string("3 0 0 ") + std::string("\x01\x02\xff\x00", 4);
    receive(frame);
    receive("4 x 5");
    sendAsPage("4 0");
    settle();
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(rowText(0), QStringLiteral("4 0"));
}

// Each of three ways of moving the list up turns following off and leaves the list where it is
// when a new message arrives. Before each way, following is turned back on if needed, and the test
// waits for the list to reach its end. A wheel step of +120 is one notch up. The drag starts 8
// pixels left of the copy button, beside the text, so it scrolls rather than selecting or opening
// a row.
TEST_F(ConsoleViewTest, ScrollingUpTurnsFollowOffAndTheFollowButtonBringsItBack) {
    open({900, 500});
    for (int i = 0; i < 60; ++i)
        receive("4 3 0 " + std::to_string(i));
    settle();
    ConsoleMessageList* list = view->messageList();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto* follow = find<GlyphButton>(QStringLiteral("console-follow"));

    struct Way {
        const char* name;
        std::function<void()> moveUp;
    };
    const Way ways[] = {
        {"wheel",
         [&] {
             QWheelEvent up(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(list->viewport(), &up);
         }},
        {"drag beside the message text",
         [&] {
             const QRect copy = list->copyButtonRect(list->indexAt(QPoint(20, 100)).row());
             const QPoint from(copy.left() - 8, 100);
             QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
             QTest::mouseMove(list->viewport(), from + QPoint(0, 20));
             QTest::mouseMove(list->viewport(), from + QPoint(0, 80));
             QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from + QPoint(0, 80));
         }},
        {"arrow key", [&] { QTest::keyClick(list, Qt::Key_Up); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!view->followLatest())
            click(QStringLiteral("console-follow"));
        ASSERT_TRUE(settleUntil([&] { return list->atEnd(); })) << "follow keeps the list at its end";
        EXPECT_TRUE(follow->accent());
        EXPECT_EQ(follow->toolTip(), QStringLiteral("Отключить автопрокрутку"));

        way.moveUp();
        EXPECT_FALSE(view->followLatest());
        EXPECT_FALSE(follow->accent());
        EXPECT_EQ(follow->toolTip(), QStringLiteral("К последнему сообщению"));
        // Neither the wheel, the drag nor the key may count as a tap that opens a row's details.
        EXPECT_EQ(shown<ModalDialog>(), nullptr) << "moving the list is not a tap";
        const int offset = bar->value();
        ASSERT_LT(offset, bar->maximum());

        receive("4 3 0 100");
        settle();
        EXPECT_EQ(bar->value(), offset) << "new messages must not move a list that does not follow";
    }
    click(QStringLiteral("console-follow"));
    EXPECT_TRUE(view->followLatest());
    ASSERT_TRUE(settleUntil([&] { return list->atEnd(); }));
}

// Traced from the cases at a text scale of 1: the layout is wide from 1000 and a table from 700,
// so 999 is narrow but still a table, and 699 is neither. At a width of 1200 the table holds at a
// text scale of 1.4 but not at 1.5. The card's top margin and the quick panel's width follow from
// wideLayout.
TEST_F(ConsoleViewTest, LayoutFollowsTheWidthAndTheTextScale) {
    struct Case {
        int width;
        double textScale;
        bool wide;
        bool table;
    };
    const Case cases[] = {
        {1000, 1.0, true, true},  {999, 1.0, false, true}, {700, 1.0, false, true},
        {699, 1.0, false, false}, {1200, 1.4, true, true}, {1200, 1.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.textScale));
        Responsive::setTextScale(c.textScale);
        open({c.width, 700});
        EXPECT_EQ(view->wideLayout(), c.wide);
        EXPECT_EQ(view->tableLayout(), c.table);
        EXPECT_EQ(find(QStringLiteral("console-quick-commands"))->isVisible(), c.wide);
        EXPECT_EQ(find(QStringLiteral("console-quick-open"))->isVisible(), !c.wide);
        EXPECT_EQ(find(QStringLiteral("console-table-header"))->isVisible(), c.table);
        const int margin = c.wide ? ConsoleView::kWideMargin : ConsoleView::kNarrowMargin;
        EXPECT_EQ(find(QStringLiteral("console-log"))->geometry().top(), margin);
        if (c.wide) {
            EXPECT_EQ(find(QStringLiteral("console-quick-commands"))->width(), ConsoleView::kQuickPanelWidth);
        }
    }
}

TEST_F(ConsoleViewTest, ARowOpensItsDetailsAndItsCopyButtonCopies) {
    attachWriter();
    open({1100, 800});
    receive("4 3 0 30");
    // A record carrying only bytes is added straight to the buffer; its row shows those bytes as
    // hex.
    dataConsole().addMessage(std::make_shared<const CommandMsg>([] {
        // A record that carries only bytes.
        CommandMsg raw(ExchangeInterface::usbHid, 3);
        raw.buffer = {0x0A, 0xFF, 0x03};
        return raw;
    }()));
    settle();
    ASSERT_EQ(rows().rowCount(), 2);
    EXPECT_EQ(rowText(1), QStringLiteral("0A FF 03"));
    ConsoleMessageList* list = view->messageList();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->messageRect(0).center());
    ModalDialog* details = shown<ModalDialog>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("packet-title"))->text(),
              QStringLiteral("Звук → Громкость"));
    // The dialog opens as a route over the console page, which makes the feed inactive until it is
    // dismissed.
    EXPECT_FALSE(view->feed().pageActive()) << "a dialog over the console is a route of its own";
    details->dismiss();
    EXPECT_TRUE(view->feed().pageActive());

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->copyButtonRect(1).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0A FF 03"));
    QWidget* notice = find(QStringLiteral("snack-bar"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("snack-bar-text"))->text(),
              QStringLiteral("Сообщение скопировано"));
    EXPECT_EQ(shown<ModalDialog>(), nullptr) << "the copy button does not open the details";
    // The copied notice runs on the manual clock, so advancing it by kCopiedNoticeMs hides the
    // notice.
    manualClock->advance(std::chrono::milliseconds(ConsoleView::kCopiedNoticeMs));
    EXPECT_TRUE(waitFor([&] { return !notice->isVisible(); }));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->copyButtonRect(0).center());
    // A row with text copies its text, not hex.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("4 3 0 30"));
}

TEST_F(ConsoleViewTest, DraggingOverAMessageSelectsItsCharacters) {
    open({1100, 800});
    receive("4 44 255 0");
    settle();
    ConsoleMessageList* list = view->messageList();
    const QRect text = list->messageRect(0);
    // The end point is the advance of "4 44" in protocolFont(13), measured from the message's left
    // edge. The press point is one pixel inside that edge, so the selection covers exactly those
    // four characters.
    const QFontMetrics metrics(protocolFont(13));
    const QPoint from(text.left() + 1, text.center().y());
    const QPoint to(text.left() + metrics.horizontalAdvance(QStringLiteral("4 44")), text.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list->viewport(), QPoint(from.x() + 20, from.y()));
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(list->selectedText(), QStringLiteral("4 44"));
    EXPECT_EQ(shown<ModalDialog>(), nullptr) << "a drag is not a tap";

    // Ctrl+C copies the selection; selectAllOf then widens it to the whole message of row 0.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("4 44"));
    list->selectAllOf(0);
    EXPECT_EQ(list->selectedText(), QStringLiteral("4 44 255 0"));
}

TEST_F(ConsoleViewTest, ACoveredConsoleTakesNoCopiesAndCatchesUpOnTop) {
    open({1100, 700});
    ASSERT_TRUE(view->feed().pageActive());
    int rebuilds = 0;
    QObject::connect(&view->feed(), &ConsoleFeed::rebuilt, [&] { ++rebuilds; });

    // Pushing another page over the console makes its feed inactive. The 20 messages that then
    // arrive cause no rebuild and add no rows.
    navigator->pushNamed(QStringLiteral("/other"));
    EXPECT_FALSE(view->feed().pageActive()) << "a page pushed over the console";
    for (int i = 0; i < 20; ++i)
        receive("4 3 0 " + std::to_string(i));
    settle();
    EXPECT_EQ(rebuilds, 0) << "a covered console does no work";
    EXPECT_EQ(rows().rowCount(), 0);

    navigator->pop();
    EXPECT_TRUE(view->feed().pageActive());
    // Popping the page back takes a catch-up copy at once, without waiting for a settle.
    EXPECT_EQ(rows().rowCount(), 20) << "back on top, it shows the buffer as it is";

    // The details dialog is a route over the console's page too.
    settle();
    // A details dialog is also a popup route, so while it is open a new message is held back;
    // dismissing it brings the count to 21.
    QTest::mouseClick(view->messageList()->viewport(), Qt::LeftButton, {},
                      view->messageList()->messageRect(0).center());
    ASSERT_TRUE(navigator->current()->isPopup());
    EXPECT_FALSE(view->feed().pageActive());
    receive("4 3 0 99");
    settle();
    EXPECT_EQ(rows().rowCount(), 20);
    shown<ModalDialog>()->dismiss();
    EXPECT_TRUE(view->feed().pageActive());
    EXPECT_EQ(rows().rowCount(), 21);
}

// 400 ms at five messages a millisecond is 2000 messages, with one clock step per millisecond. The
// rebuild count must stay near 400 divided by kRefreshInterval, with a slack of two above and one
// below. The list still ends with the newest message, "4 3 0 1999", among its 100 rows.
TEST_F(ConsoleViewTest, AFastStreamIsTakenAtMostOncePerRefreshInterval) {
    open();
    int rebuilds = 0;
    QObject::connect(&view->feed(), &ConsoleFeed::rebuilt, [&] { ++rebuilds; });
    // Five messages a millisecond for 400 ms.
    const int streamMs = 400;
    int sentCount = 0;
    for (int ms = 0; ms < streamMs; ++ms) {
        for (int i = 0; i < 5; ++i)
            receive("4 3 0 " + std::to_string(sentCount++));
        drainPostedEvents();
        manualClock->advance(std::chrono::milliseconds(1));
    }
    settle();
    EXPECT_LE(rebuilds, streamMs / ConsoleFeed::kRefreshInterval.count() + 2);
    EXPECT_GE(rebuilds, streamMs / ConsoleFeed::kRefreshInterval.count() - 1);
    ASSERT_EQ(rows().rowCount(), 100);
    EXPECT_EQ(rowText(99), QStringLiteral("4 3 0 %1").arg(sentCount - 1))
        << "the last refresh shows the newest";
}

TEST_F(ConsoleViewTest, RowTooltipsNameTheDirectionTheCopyAndTheUnsent) {
    attachWriter();
    open({1100, 700});
    receive("4 3 0 30");
    sendAsPage("1 4");
    // With the port detached, "1 5" never leaves, so row 2 carries the not-sent tag.
    detachHidWriterPort();
    sendAsPage("1 5");
    settle();
    ConsoleMessageList* list = view->messageList();
    // Sends a tooltip help event to the list's viewport at a point and returns the tooltip text
    // shown, or an empty string if no tooltip appears.
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(list->badgeRect(0).center()), QStringLiteral("Платформа → приложение"));
    EXPECT_EQ(tipAt(list->badgeRect(1).center()), QStringLiteral("Приложение → платформа"));
    EXPECT_EQ(tipAt(list->copyButtonRect(1).center()), QStringLiteral("Копировать сообщение"));
    const QRect message = list->messageRect(2);
    // The point 20 pixels right of the message area lands on the not-sent tag, which sits to the
    // right of the message text.
    EXPECT_EQ(tipAt(QPoint(message.right() + 20, message.center().y())),
              QString::fromUtf8(kConsoleNotSentTooltip));
    // Hiding the tooltip stops it from staying on screen into later tests.
    QToolTip::hideText();
}
