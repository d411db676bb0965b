/*
 * Tests modal dialogs built from the shared dialog frame. It checks how wide the panel gets for a
 * given window, and that it grows when hidden content appears and scrolls once it reaches the
 * window's height. It also checks that value-input dialogs preselect their text and that frame and
 * input titles share a font. Each test creates a Navigator with a single label page, shows a
 * dialog over that page and finds its parts by object name. Events are processed after showing so
 * that layout has run before sizes are read.
 */
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/navigator.h"
#include "app/components/widgets/value_input_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

class DialogFrameTest : public ::testing::Test {
protected:
    // Replaces any previous navigator, destroying it together with its dialogs, so a test may
    // reopen at another size.
    void open(int width, int height) {
        RouteTable table;
        table.add("/", [](QWidget* parent) { return new QLabel("page", parent); });
        navigator = std::make_unique<Navigator>(std::move(table), "/");
        navigator->resize(width, height);
        navigator->show();
    }
    // Dialogs are shown over the current page's widget.
    QWidget* page() { return navigator->pageOf(navigator->current()); }
    QWidget* panel() {
        // Size checks use the inner widget named modal-dialog, not the ModalDialog that holds it;
        // the result is null when no dialog is open.
        auto* dialog = navigator->findChild<ModalDialog*>();
        return dialog ? dialog->findChild<QWidget*>("modal-dialog") : nullptr;
    }

    // A dialog of the frame with a paragraph of `lines` sentences and a line
    // that is shown only later.
    QLabel* showFrame(int width, int lines) {
        // Every part is parented to body, so the dialog takes them all along with it.
        auto* body = new DialogAnswer;
        const DialogFrame frame = dialogFrame("Как работает тонкомпенсация", width, body, "frame-title");
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QString::fromUtf8("На небольшой громкости низкие и высокие частоты слышны слабее.");
        auto* paragraph = new QLabel(text.join(' '), body);
        paragraph->setWordWrap(true);
        frame.body->addWidget(paragraph);
        // Hidden at first; a test shows it later to make the body taller.
        auto* late = new QLabel(QString::fromUtf8("Введите число от 10 до 60"), body);
        late->setObjectName("late-line");
        late->hide();
        frame.body->addWidget(late);
        auto* close = dialogAction(QString::fromUtf8("Понятно"), "frame-close", true, body);
        frame.actions->addWidget(close);
        // Waits on DialogAnswer::answered with the default placement; the callback ignores the
        // answer.
        ModalDialog::showForAnswer(page(), body, ModalDialog::Placement{}, &DialogAnswer::answered,
                                   [](bool) {});
        QApplication::processEvents();
        return late;
    }
    QScrollArea* bodyScroll() { return panel()->findChild<QScrollArea*>(); }
    // Whether `w` lies wholly inside the dialog's panel.
    bool inPanel(QWidget* w) {
        // Maps the widget's top-left corner into panel coordinates and requires its whole
        // rectangle to lie inside, so a clipped action fails.
        const QRect r(w->mapTo(panel(), QPoint(0, 0)), w->size());
        return panel()->rect().contains(r);
    }

    std::unique_ptr<Navigator> navigator;
};

} // namespace

TEST_F(DialogFrameTest, TakesItsWidthWhereItFitsAndTheWindowsWidthWhereNot) {
    struct Case {
        int windowWidth, windowHeight, dialogWidth, expected;
    };
    // Where the window is wide enough, the panel takes exactly the width asked for. In a 400 px
    // window it gets 352, which is 48 px less than the window.
    const Case cases[] = {
        {1300, 800, 520, 520}, // not the 920-px default
        {1300, 800, 320, 320},
        {400, 600, 520, 352}, // the window less its margins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        open(c.windowWidth, c.windowHeight);
        showFrame(c.dialogWidth, 3);
        EXPECT_EQ(panel()->width(), c.expected);
        auto* close = panel()->findChild<QPushButton*>("frame-close");
        EXPECT_TRUE(inPanel(close)) << "the action is out of sight";
        EXPECT_TRUE(inPanel(panel()->findChild<QLabel*>("frame-title")));
        // A maximum of 0 means the body fits without scrolling.
        EXPECT_EQ(bodyScroll()->verticalScrollBar()->maximum(), 0) << "a short body scrolls";
    }
}

TEST_F(DialogFrameTest, GrowsWithALineShownLaterAndScrollsOnlyAtItsLimit) {
    open(900, 700);
    QLabel* late = showFrame(380, 1);
    const int before = panel()->height();
    // Showing the late line must make the panel taller rather than make the body scroll.
    late->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(panel()->height(), before);
    EXPECT_EQ(bodyScroll()->verticalScrollBar()->maximum(), 0) << "the new line is hidden in a scroll area";
    EXPECT_TRUE(inPanel(late));

    // 40 sentences in a 400 px window: the panel stops at the window's height, the body scrolls,
    // and the close action stays inside the panel.
    open(900, 400);
    showFrame(380, 40);
    EXPECT_LE(panel()->height(), 400);
    EXPECT_GT(bodyScroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(inPanel(panel()->findChild<QPushButton*>("frame-close")));
}

TEST_F(DialogFrameTest, AValueDialogSelectsItsTextSoTypingReplacesIt) {
    open(900, 700);
    double received = 0;
    // Initial value 160, allowed range 20 to 20000; the callback stores whatever is committed.
    showNumberInput(
        page(), QString::fromUtf8("Частота полосы, Гц"), 160, 20, 20000, [&](double v) { received = v; }, 0);
    auto* field = navigator->findChild<QLineEdit*>("preview-input-field");
    ASSERT_NE(field, nullptr);
    // The whole initial text is selected, so typed keys replace it instead of appending to it.
    EXPECT_EQ(field->selectedText(), "160");
    QTest::keyClicks(field, "250");
    EXPECT_EQ(field->text(), "250");
    // Return commits the typed text as a number.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(received, 250);
}

TEST_F(DialogFrameTest, EveryDialogTitleHasOneStyle) {
    open(900, 700);
    showFrame(380, 1);
    const QFont frameTitle = panel()->findChild<QLabel*>("frame-title")->font();
    auto* frameDialog = navigator->findChild<ModalDialog*>();
    // Closed first, so the title found below belongs to the value dialog.
    frameDialog->dismiss();
    QApplication::processEvents();
    showNumberInput(page(), "Gain · Фронт", 0, -12, 12, [](double) {});
    const auto titles = navigator->findChildren<QLabel*>("preview-input-title");
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last()->font(), frameTitle);
}
