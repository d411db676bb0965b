#include "tests/app/pages/top_bar/console/console_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace zelvo;
using zelvo::testing::ConsoleFixture;
using zelvo::testing::drainPostedEvents;

namespace {

using ConsoleLayoutTest = ConsoleFixture;

// The header's controls, each by identifier.
const char* const kHeaderControls[] = {"console-quick-open",  "console-pause",      "console-follow",
                                       "console-clear",       "console-filter-all", "console-filter-accepted",
                                       "console-filter-send", "console-search"};

} // namespace

// From the narrowest console (a 400 wide window, or a 600 wide one beside the
// side menu) up, every header control lies inside the log card, before and
// after a pause; resuming gives the header back its height.
TEST_F(ConsoleLayoutTest, HeaderControlsStayInsideTheCardAtNarrowWidths) {
    for (int width : {320, 344, 372, 400, 640}) {
        SCOPED_TRACE(width);
        open({width, 700});
        QWidget* card = find(QStringLiteral("console-log"));
        auto* header = find<QScrollArea>(QStringLiteral("console-header"));
        ASSERT_TRUE(card && header);
        settle();
        const int before = header->height();
        for (bool paused : {false, true, false}) {
            if (paused != view->feed().paused())
                click(QStringLiteral("console-pause"));
            settle();
            for (const char* name : kHeaderControls) {
                QWidget* control = find(QString::fromLatin1(name));
                ASSERT_NE(control, nullptr) << name;
                if (!control->isVisibleTo(card))
                    continue;
                const QRect inCard(control->mapTo(card, QPoint(0, 0)), control->size());
                EXPECT_TRUE(card->rect().contains(inCard)) << name << (paused ? " paused" : "");
                EXPECT_LE(control->mapTo(header->viewport(), QPoint(control->width(), 0)).x(),
                          header->viewport()->width())
                    << name << " runs off the header";
            }
        }
        // The pause mark's row goes with the pause (a pixel or two of rounding aside).
        QWidget* mark = find(QStringLiteral("console-paused"));
        EXPECT_LT(std::abs(header->height() - before), mark->sizeHint().height() / 2)
            << "no blank band after the pause";
    }
}

// The copy buttons stay where they are when the list grows a scroll bar.
TEST_F(ConsoleLayoutTest, CopyButtonsDoNotMoveWhenTheScrollBarAppears) {
    open({1100, 700});
    receive("4 3 0 1");
    settle();
    ConsoleMessageList* list = view->messageList();
    const auto copyX = [&](int row) {
        return list->viewport()->mapTo(&window(), list->copyButtonRect(row).topLeft()).x();
    };
    const int before = copyX(0);
    for (int i = 0; i < 60; ++i)
        receive("4 3 0 " + std::to_string(i));
    settle();
    settle();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(copyX(list->model()->rowCount() - 1), before);
}
