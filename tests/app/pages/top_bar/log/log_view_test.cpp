/*
 * Tests the platform log screen against a simulated platform over the app's own link, with the
 * view's time-outs on a manual clock, along with plain checks of the status, subtitle, row and
 * layout helpers. The fixture finds widgets by object name, reads the badge, the visible count and
 * the codes of the shown rows, and connects by hand so the view's first request follows the
 * connection. The tests cover waiting while disconnected, search and error filters, a silent
 * platform timing out while old data stays, and every width and theme without anything cut
 * sideways.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/utilities/responsive.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/log/backend/log_repository.h"
#include "app/pages/top_bar/log/view/device_log.h"
#include "sim/features/platform_log.h"
#include "tests/app/driver/screen_on_link_fixture.h"
#include "tests/support/layout_checks.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QScrollArea>
#include <QTest>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

// The log view on the app's own link to a simulated platform; the view's
// time-outs run on a manual clock.
class LogViewSimTest : public ScreenOnLinkFixture<PlatformLogView> {
protected:
    // Changes the simulated log in place, so the next fetch returns the new counters.
    void exchangeLog(const std::function<void(sim::SimPlatformLog&)>& change) {
        platform().inspect<sim::SimPlatformLog>(change);
    }

    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QString badge() const { return find<LogBadge>(QStringLiteral("log-status"))->text(); }
    QString count() const { return find<QLabel>(QStringLiteral("log-visible-count"))->text(); }
    QAbstractButton* refreshButton() const { return find<QAbstractButton>(QStringLiteral("log-refresh")); }
    // Row object names carry the code after the "log-operation-" prefix; stripping it gives codes
    // to compare against lists.
    QStringList shownCodes() const {
        QStringList codes;
        for (auto* row : find(QStringLiteral("log-operations"))->findChildren<LogOperationRow*>())
            codes << row->objectName().mid(QStringLiteral("log-operation-").size());
        return codes;
    }
    // Connects by hand; the view's own requests follow at once.
    void connect() {
        // Auto connect is off so the view starts disconnected and the test picks the moment of
        // connection.
        setAutoConnect(false);
        link().connectUsb();
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::connected; }));
    }
    // Totals stay set after an earlier fetch, so a fetch counts as done only when loading has also
    // ended.
    bool fetched() { return !view->model().loading && view->model().totals.has_value(); }
};

// The codes the simulator reports by default, in the order the view shows them.
const QStringList kAllCodes = {"1", "3", "4", "5", "9", "10", "15", "16", "23", "40"};

} // namespace

TEST_F(LogViewSimTest, OpenedWhileDisconnectedWaitsAndConnectingFetchesAtOnce) {
    show();
    // Queued events run first, so the view must still be idle, with no data and refresh disabled,
    // before any connection.
    drainPostedEvents();
    EXPECT_EQ(badge(), QStringLiteral("Нет данных"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("log-subtitle"))->text(),
              QStringLiteral("Счётчики операций аудиоплатформы"));
    EXPECT_FALSE(refreshButton()->isEnabled());
    EXPECT_FALSE(view->model().loading);
    EXPECT_TRUE(find(QStringLiteral("log-empty"))->isVisible());

    connect();
    ASSERT_TRUE(waitFor([this] { return fetched(); }));
    EXPECT_EQ(badge(), QStringLiteral("Без ошибок"));
    EXPECT_EQ(count(), QStringLiteral("Операции · 10 из 10"));
    EXPECT_EQ(shownCodes(), kAllCodes);
    EXPECT_TRUE(
        find<QLabel>(QStringLiteral("log-subtitle"))->text().startsWith(QStringLiteral("Обновлено ")));
    EXPECT_TRUE(refreshButton()->isEnabled());
    // Detail rows "1 8 1" must be requested before totals "1 8 0".
    const auto sent = platformReceived();
    EXPECT_LT(std::find(sent.begin(), sent.end(), "1 8 1"), std::find(sent.begin(), sent.end(), "1 8 0"))
        << "details first, then totals";
}

TEST_F(LogViewSimTest, AHiddenFailingRowStillTurnsTheBadgeAndTheFiltersNarrowTheCount) {
    // Only operation 23's no-link count is set, and three malformed extra rows are added; they are
    // dropped, so the total stays ten.
    exchangeLog([](sim::SimPlatformLog& l) {
        l.operations[23].noLink = 1;
        // The platform's status and error totals say nothing of it.
        l.extraRows = {"1 8 1 42 0 0 0 1 0 0", "1 8 1 -1 0 0 0 1 0 0", "1 8 1 5 0 0 0 1 0"};
    });
    show();
    connect();
    ASSERT_TRUE(waitFor([this] { return fetched(); }));
    EXPECT_EQ(count(), QStringLiteral("Операции · 10 из 10")) << "the bad rows are left out";

    // Leading and trailing spaces are ignored; the four rows whose code or name holds I2C remain.
    find<QLineEdit>(QStringLiteral("log-search"))->setText(QStringLiteral("  I2C "));
    EXPECT_EQ(shownCodes(), (QStringList{"9", "10", "15", "16"}));
    EXPECT_EQ(count(), QStringLiteral("Операции · 4 из 10"));
    // The badge reflects every row, not only the visible ones, so hidden row 23 still makes it
    // show errors.
    EXPECT_EQ(badge(), QStringLiteral("Есть ошибки"));
    EXPECT_TRUE(find<QAction>(QStringLiteral("log-clear-search"))->isVisible());

    // The errors filter combines with the search; row 23 does not match I2C, so nothing is left
    // and the empty panel explains it.
    find<QAbstractButton>(QStringLiteral("log-filter-errors"))->click();
    EXPECT_EQ(count(), QStringLiteral("Операции · 0 из 10"));
    EXPECT_EQ(find(QStringLiteral("log-empty"))->findChildren<QLabel*>().front()->text(),
              QStringLiteral("Подходящих операций нет"));
    EXPECT_EQ(badge(), QStringLiteral("Есть ошибки"));

    // Clearing the search keeps the errors filter, leaving only row 23.
    find<QAction>(QStringLiteral("log-clear-search"))->trigger();
    EXPECT_EQ(shownCodes(), QStringList{"23"});
    EXPECT_EQ(count(), QStringLiteral("Операции · 1 из 10"));
    find<QAbstractButton>(QStringLiteral("log-filter-all"))->click();
    EXPECT_EQ(count(), QStringLiteral("Операции · 10 из 10"));

    find<QLineEdit>(QStringLiteral("log-search"))->setText(QStringLiteral("7"));
    EXPECT_TRUE(shownCodes().isEmpty()) << "no code or name of these holds a 7";
}

TEST_F(LogViewSimTest, ASilentPlatformTimesOutAfterThreeSecondsKeepingTheOldData) {
    show();
    connect();
    ASSERT_TRUE(waitFor([this] { return fetched(); }));
    const auto before = view->model();

    exchangeLog([](sim::SimPlatformLog& l) { l.silent = true; });
    // Clicking refresh starts a fetch that the silent platform never answers; the extra refresh
    // while loading sends nothing, as the detail request is counted twice in all, once for the
    // first fetch and once for this one.
    refreshButton()->click();
    EXPECT_TRUE(view->model().loading);
    EXPECT_FALSE(refreshButton()->isEnabled());
    view->refresh(); // one fetch at a time
    manualClock->advance(2999ms);
    EXPECT_TRUE(view->model().loading);
    // The time-out fires at exactly 3000 ms; the error text is set while the rows and their time
    // stamp stay from the earlier fetch.
    manualClock->advance(1ms);
    EXPECT_FALSE(view->model().loading);
    EXPECT_EQ(view->model().loadError, QString::fromUtf8(PlatformLogView::kTimeoutText));
    EXPECT_TRUE(find(QStringLiteral("log-load-error"))->isVisible());
    EXPECT_EQ(view->model().rows, before.rows);
    EXPECT_EQ(view->model().updatedAt, before.updatedAt);
    EXPECT_EQ(count(), QStringLiteral("Операции · 10 из 10"));
    const auto sent = platformReceived();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "1 8 1"), 2);

    // The next good fetch clears the message.
    exchangeLog([](sim::SimPlatformLog& l) { l.silent = false; });
    refreshButton()->click();
    ASSERT_TRUE(waitFor([this] { return fetched(); }));
    EXPECT_TRUE(view->model().loadError.isEmpty());
    EXPECT_FALSE(find(QStringLiteral("log-load-error"))->isVisible());
}

// No totals gives no data, loading alone gives the fetching text, default totals give no errors,
// status 2 gives unknown status yet keeps the good tone, and any error count turns both text and
// tone to error.
TEST(LogPresentationTest, StatusFollowsTotalsAndRows) {
    PlatformLogViewModel m;
    EXPECT_EQ(logStatus(m).text, QStringLiteral("Нет данных"));
    m.loading = true;
    EXPECT_EQ(logStatus(m).text, QStringLiteral("Получение…"));
    m.totals = totalLogDefault();
    EXPECT_EQ(logStatus(m).text, QStringLiteral("Без ошибок"));
    EXPECT_EQ(logStatus(m).tone, TextTone::good);
    m.totals->status = "2";
    EXPECT_EQ(logStatus(m).text, QStringLiteral("Статус неизвестен"));
    EXPECT_EQ(logStatus(m).tone, TextTone::good);
    m.totals->errors = "1";
    EXPECT_EQ(logStatus(m).text, QStringLiteral("Есть ошибки"));
    EXPECT_EQ(logStatus(m).tone, TextTone::error);

    // The time prints as zero-padded hours, minutes and seconds; the second argument picks between
    // the updated and last snapshot wording.
    EXPECT_EQ(logSubtitle(QTime(9, 5, 3), true), QStringLiteral("Обновлено 09:05:03"));
    EXPECT_EQ(logSubtitle(QTime(9, 5, 3), false), QStringLiteral("Последний снимок 09:05:03"));
}

// Busy counts alone never make a row fail, so the errors filter returns nothing; the dot tone
// follows the row's second constructor argument, good when true and secondary when false.
TEST(LogPresentationTest, BusyAloneNeverFailsAndColoursTheDotByOk) {
    const ExchangeDetailLogModel working{"3", "Запись в DSP", "0", "4", "0", "1", "0", "0"};
    const ExchangeDetailLogModel idle{"4", "Чтение из DSP", "0", "4", "0", "0", "0", "0"};
    EXPECT_EQ(LogOperationRow(working, true, false).dotTone(), TextTone::good);
    EXPECT_EQ(LogOperationRow(idle, false, false).dotTone(), TextTone::secondary);
    EXPECT_TRUE(visibleLogRows({working, idle}, true, {}).empty());
}

TEST(LogPresentationTest, LayoutRules) {
    EXPECT_FALSE(logTableMode(899, 1.0));
    EXPECT_TRUE(logTableMode(900, 1.39));
    EXPECT_FALSE(logTableMode(1300, 1.4));
    EXPECT_EQ(logItemsPerLine(460, 1.49, 4, 2), 4);
    EXPECT_EQ(logItemsPerLine(459, 1.0, 4, 2), 2);
    EXPECT_EQ(logItemsPerLine(800, 1.5, 6, 3), 3);
    EXPECT_DOUBLE_EQ(logItemWidth(430, 4, 10), 100);
}

// From the narrowest width up nothing is cut sideways, the filter chips stay
// in view and every operation card is as high as its content needs.
TEST_F(LogViewSimTest, EveryWidthFromTheNarrowestShowsTheWholeScreen) {
    // Operation 17 gets the largest 32-bit unsigned count to stress the narrowest widths.
    exchangeLog([](sim::SimPlatformLog& l) { l.operations[17] = {3, 0, 12, 4294967295, 1, 2}; });
    connect();
    for (int width : {380, 460, 600, 650, 899, 900, 1300}) {
        SCOPED_TRACE(width);
        show(width, 800);
        ASSERT_TRUE(waitFor([this] { return fetched(); }));
        QApplication::processEvents();
        // An empty list means no widget is narrower than its content.
        EXPECT_EQ(widgetsCutSideways(*window), QStringList());
        auto* searchArea = find<QScrollArea>(QStringLiteral("log-search-area"));
        for (const char* chip : {"log-filter-all", "log-filter-errors"}) {
            QWidget* shown = find(QString::fromUtf8(chip));
            // Each filter chip is mapped into the search area's viewport and must lie wholly
            // inside it.
            const QRect inArea(shown->mapTo(searchArea->viewport(), QPoint()), shown->size());
            EXPECT_TRUE(searchArea->viewport()->rect().contains(inArea)) << chip;
        }
        // Rows with height-for-width must be at least that tall at their current width; others at
        // least their size hint.
        for (auto* row : find(QStringLiteral("log-operations"))->findChildren<LogOperationRow*>()) {
            const int needs =
                row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
            EXPECT_GE(row->height(), needs) << row->objectName().toStdString();
        }
    }
}

// Table and card forms in both themes, with long counters and the error
// panel over the old data; with ZELVO_SCREENSHOT_DIR set the pictures are
// kept there.
TEST_F(LogViewSimTest, RendersTableAndCardsInBothThemes) {
    exchangeLog([](sim::SimPlatformLog& l) {
        l.operations[17] = {3, 0, 12, 9000, 1, 2};
        l.operations[18] = {0, 0, 0, 4294967295, 0, 0};
        l.operations[5].busy = 4;
    });
    connect();
    for (int width : {1300, 900, 899, 600, 380})
        for (bool light : {false, true})
            for (bool failed : {false, true}) {
                show(width, 800, light ? lightTheme() : darkTheme());
                ASSERT_TRUE(waitFor([this] { return fetched(); }));
                // The failed form makes the platform silent, refreshes, advances exactly 3 s to
                // hit the time-out, then restores it so the next show can fetch again.
                if (failed) {
                    exchangeLog([](sim::SimPlatformLog& l) { l.silent = true; });
                    view->refresh();
                    manualClock->advance(3s);
                    exchangeLog([](sim::SimPlatformLog& l) { l.silent = false; });
                }
                QApplication::processEvents();
                // Both the mode and the table header must switch at exactly 900 pixels of view
                // width.
                EXPECT_EQ(view->tableMode(), view->width() >= 900);
                EXPECT_EQ(find(QStringLiteral("log-table-header"))->isVisible(), view->width() >= 900);
                keepScreenshot(*window, QStringLiteral("log-%1-%2%3")
                                            .arg(width)
                                            .arg(light ? "light" : "dark")
                                            .arg(failed ? "-error" : ""));
            }
}
