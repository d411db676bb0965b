/*
 * Drives the whole shell with BottomSheet and snack bars. A sheet pushes a route over the loudness
 * page, which stays visible but becomes inactive. A click on the scrim outside the panel, or
 * Escape, dismisses the sheet once and pops back. Snack bar times come from an overridden manual
 * UiClock, so each message's duration is stepped exactly and outlasts the page that showed it.
 */
#include "app/components/clock/ui_clock.h"
#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/snack_bar.h"
#include "tests/app/components/navigation/shell_fixture.h"

#include <QLabel>

using namespace zelvo;
using zelvo::testing::ShellTest;

TEST_F(ShellTest, BottomSheetIsARouteClosedByTheScrimOrEscape) {
    start(1300, 800);
    navigator().pushNamed(routes::loudness);
    QWidget* loudness = page();
    // Both ways of closing run in turn on a fresh sheet, checking the same steps each time.
    for (bool byEscape : {false, true}) {
        auto* content = new QLabel("details");
        BottomSheet* sheet = BottomSheet::show(loudness, content, 0.9);
        ASSERT_NE(sheet, nullptr);
        int dismissed = 0;
        QObject::connect(sheet, &BottomSheet::dismissed, [&] { ++dismissed; });
        EXPECT_EQ(navigator().current(), sheet->route());
        EXPECT_FALSE(PageActivity::of(loudness));
        EXPECT_TRUE(loudness->isVisible());
        EXPECT_TRUE(content->isVisible());
        EXPECT_EQ(content->window(), loudness->window());
        auto* panel = sheet->findChild<QWidget*>("bottom-sheet");
        // 0.9 of the 800-pixel window height gives a 720-pixel panel, anchored at the bottom, so
        // its top is at 800 − 720 = 80.
        EXPECT_EQ(panel->height(), 720);
        EXPECT_EQ(panel->y(), 80);

        // A tap on the sheet itself keeps it.
        QTest::mouseClick(content, Qt::LeftButton);
        EXPECT_EQ(dismissed, 0);
        if (byEscape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        // The point (10, 10) lies above the panel's top at y 80, so the click lands on the scrim
        // rather than the content.
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(PageActivity::of(loudness));
        EXPECT_EQ(stack(), (std::vector<QString>{"/", "/loudness"}));
        // The sheet widget may still exist after the dismissal is reported, so the check polls
        // until none remains.
        QTRY_VERIFY(navigator().findChildren<BottomSheet*>().isEmpty());
    }
}

TEST_F(ShellTest, SnackBarsShowOneAtATimeAndOutliveThePage) {
    auto time = std::make_shared<clock::ManualClock>();
    start(1300, 800, {state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, time)});
    navigator().pushNamed(routes::fmRadio);
    showSnackBar(page(), "first", std::chrono::milliseconds(150));
    showSnackBar(page(), "second", std::chrono::milliseconds(200));
    auto* bar = navigator().findChild<QWidget*>("snack-bar");
    ASSERT_NE(bar, nullptr);
    auto* text = bar->findChild<QLabel*>("snack-bar-text");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text->text(), "first");
    EXPECT_LE(bar->width(), 560);
    // QRect::bottom is top plus height minus one, so the bar's last row sits 16 pixels above the
    // navigator's bottom edge.
    EXPECT_EQ(bar->geometry().bottom(), navigator().height() - 16 - 1);

    // The page goes; its message stays until its time is up.
    navigator().pop();
    // At 149 ms the first message is still shown. The 150th ms swaps in the second, whose 200 ms
    // count from that moment.
    time->advance(std::chrono::milliseconds(149));
    EXPECT_EQ(text->text(), "first");
    time->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(text->text(), "second");
    EXPECT_TRUE(bar->isVisible());
    time->advance(std::chrono::milliseconds(199));
    EXPECT_TRUE(bar->isVisible()) << "the second message keeps its own time";
    time->advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(bar->isVisible());

    QWidget outside;
    // A widget outside any navigator has no bar to show the message in, so the bar stays hidden.
    showSnackBar(&outside, "nowhere");
    EXPECT_FALSE(bar->isVisible());
}
