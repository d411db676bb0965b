/*
 * Drives the connection dashboard the way a user would and checks the result against the spy
 * link's event log and the preferences store. Each test shows the screen in a window and clicks
 * the auto-connect switch, the action button or the statistics header, then reads texts, enabled
 * states and geometry. The fixture appends provider overrides to those of ConnectionFixture: a
 * link whose connect throws, and a manual UI clock. Each override is added only when its flag is
 * set, and the subclasses set their flag before calling the base SetUp. Snack bars are located by
 * object name and count only while visible.
 */
#include "app/components/clock/ui_clock.h"
#include "app/components/navigation/snack_bar.h"
#include "app/components/state/view/provider_scope.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "tests/app/driver/connection_fixture.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/pages/top_bar/connection/view/connection_screen_fixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <stdexcept>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

using I = ExchangeInterface;

// A store whose writes fail, as a read-only settings file would.
class ReadOnlyStore : public MemoryPreferencesStore {
public:
    // Every write throws, while reads fall through to the in-memory store, so the screen's save
    // fails but getBool still answers.
    void setBool(const std::string&, bool) override { throw std::runtime_error("read-only"); }
};

// A link whose connect cannot even start, as when USB cannot be loaded.
class BrokenLink : public UsbLinkSpy {
public:
    using UsbLinkSpy::UsbLinkSpy;
    // Replaces the spy's connectUsb outright, so a press of the action button raises an exception
    // that the screen has to catch and report.
    void connectUsb() override { throw std::runtime_error("libusb missing"); }
};

class ConnectionDashboardTest : public ConnectionScreenFixture<ConnectionFixture> {
protected:
    // Starts from ConnectionFixture's own list and only appends, so the base overrides stay in
    // place and these come after them.
    std::vector<state::Override> overrides() override {
        auto list = ConnectionFixture::overrides();
        if (brokenLink)
            list.push_back(state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
                return std::make_shared<BrokenLink>(log);
            }));
        // A null manualTime adds no clock override, so plain ConnectionDashboardTest runs on
        // whatever clock the container provides.
        if (manualTime)
            list.push_back(state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, manualTime));
        return list;
    }

    // The text of the snack bar shown, or nothing.
    std::optional<QString> snackBar() const {
        // A missing bar and a hidden one both read as no snack bar.
        auto* bar = find<QWidget>(QStringLiteral("snack-bar"));
        if (!bar || !bar->isVisible())
            return std::nullopt;
        // Assumes the text label exists whenever the bar is visible; a missing label would be
        // dereferenced as null.
        return find<QLabel>(QStringLiteral("snack-bar-text"))->text();
    }

    bool brokenLink = false;
    std::shared_ptr<clock::ManualClock> manualTime;
};

// Snack bars whose time runs on a manual clock.
class DashboardSnackBarTest : public ConnectionDashboardTest {
protected:
    void SetUp() override {
        // The clock is created before the base SetUp so that manualTime is already non-null when
        // the overrides are gathered.
        manualTime = std::make_shared<clock::ManualClock>();
        ConnectionDashboardTest::SetUp();
    }
};

class BrokenLinkDashboardTest : public ConnectionDashboardTest {
protected:
    void SetUp() override {
        // The flag is set before the base SetUp, in the same order as the snack-bar fixture.
        brokenLink = true;
        ConnectionDashboardTest::SetUp();
    }
};

} // namespace

TEST_F(ConnectionDashboardTest, BeforeTheFirstConnectionEveryControlIsThereUnderItsIdentifier) {
    showScreen();
    for (const char* name :
         {"connection-scroll", "connection-card-usbHid", "connection-action-usbHid", "connection-auto-usbHid",
          "connection-routing-panel", "connection-sync-example", "connection-statistics"})
        EXPECT_NE(find<QWidget>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* direction : {"send", "receive", "mirror"})
        for (const char* interface : {"usbHid", "usbCdc", "bluetoothSpp"})
            EXPECT_NE(find<ChoiceChip>(QStringLiteral("connection-%1-%2").arg(direction, interface)), nullptr)
                << direction << " " << interface;
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(find<PacketCounter>(QStringLiteral("connection-counter-usbHid-%1").arg(i)), nullptr);
    // One TransportCard, USB HID, even though the routing rows below carry chips for all three
    // interfaces.
    EXPECT_EQ(window->findChildren<TransportCard*>().size(), 1) << "the desktop shows the USB cable only";

    EXPECT_EQ(badgeText(), QStringLiteral("Нет подключения"));
    EXPECT_FALSE(card().highlighted());
    EXPECT_EQ(action().text(), QStringLiteral("Автоподключение"));
    EXPECT_FALSE(action().isEnabled());
    EXPECT_TRUE(autoSwitch().isChecked());
    EXPECT_TRUE(autoSwitch().isEnabled());
    // Before any connection all nine routing chips are disabled.
    for (Routing direction : routingDirections)
        for (I interface : connectionInterfaces)
            EXPECT_FALSE(chip(direction, interface).isEnabled());

    // The statistics open on demand.
    EXPECT_FALSE(counter(0).isVisible());
    // The header acts as a button, and clicking it expands the statistics section so that the
    // counters become visible.
    click(*view->dashboard()->statistics()->header());
    EXPECT_TRUE(counter(0).isVisible());
    EXPECT_EQ(counter(0).caption(), QStringLiteral("Получено"));
}

TEST_F(ConnectionDashboardTest, AutoConnectSwitchUnlocksTheActionThatConnectsAndDisconnects) {
    showScreen();
    click(autoSwitch());
    // Switching auto-connect off stops the poll and stores false, and only then does the action
    // button become usable.
    EXPECT_EQ(log, EventLog{"stopAutoConenct"});
    EXPECT_EQ(preferences->getBool(kAutoConnectUsbHidPreference), false);
    EXPECT_FALSE(autoSwitch().isChecked());
    EXPECT_EQ(action().text(), QStringLiteral("Подключиться"));
    ASSERT_TRUE(action().isEnabled());
    EXPECT_EQ(action().glyph(), ConnectionGlyph::link);

    log.clear();
    click(action());
    EXPECT_EQ(log, EventLog{"connectUsb"});
    // busy is set only during the synchronous connect call, so it is already false again by the
    // time click returns.
    EXPECT_FALSE(card().busy()) << "busy only while the call runs";

    // The status is pushed straight into the HID provider state; the screen must follow it without
    // any further click.
    hid().setStatus(WorkState::connected);
    EXPECT_EQ(badgeText(), QStringLiteral("Подключено"));
    EXPECT_TRUE(card().highlighted());
    EXPECT_EQ(action().text(), QStringLiteral("Отключиться"));
    EXPECT_EQ(action().glyph(), ConnectionGlyph::linkOff);
    log.clear();
    click(action());
    EXPECT_EQ(log, EventLog{"disconnectUsb"});

    // Both in-between states show the wait text and lock the button; the badge checked after the
    // loop reflects the last one set, connecting.
    for (WorkState passing : {WorkState::disconnecting, WorkState::connecting}) {
        hid().setStatus(passing);
        EXPECT_EQ(action().text(), QStringLiteral("Подождите…"));
        EXPECT_FALSE(action().isEnabled());
    }
    EXPECT_EQ(badgeText(), QStringLiteral("Подключение…"));

    log.clear();
    click(autoSwitch());
    EXPECT_EQ(log, EventLog{"startAutoConnect"});
    EXPECT_EQ(preferences->getBool(kAutoConnectUsbHidPreference), true);
    hid().setStatus(WorkState::connected);
    // With auto-connect back on, even a connected link shows the auto-connect label and the button
    // stays disabled.
    EXPECT_EQ(action().text(), QStringLiteral("Автоподключение"));
    EXPECT_FALSE(action().isEnabled());
}

TEST_F(DashboardSnackBarTest, AutoConnectThatCannotBeSavedIsToldForFourSecondsAndTheSwitchStays) {
    // The store is swapped before the screen is shown, so the switch writes to the read-only
    // store.
    preferences = std::make_shared<ReadOnlyStore>();
    showScreen();
    click(autoSwitch());
    EXPECT_EQ(snackBar(), QStringLiteral("Не удалось сохранить автоподключение"));
    // The failed save leaves the switch where it was, and the poll is not stopped.
    EXPECT_TRUE(autoSwitch().isChecked());
    EXPECT_TRUE(autoSwitch().isEnabled()) << "saving is over";
    EXPECT_TRUE(log.empty()) << "the poll is left as it was";
    EXPECT_EQ(action().text(), QStringLiteral("Автоподключение"));

    // One millisecond short of kSnackBarDuration the bar still shows, and the last millisecond
    // hides it, so the limit is exact.
    manualTime->advance(kSnackBarDuration - 1ms);
    EXPECT_TRUE(snackBar()) << "gone before its time";
    manualTime->advance(1ms);
    EXPECT_FALSE(snackBar());
}

TEST_F(BrokenLinkDashboardTest, AConnectThatThrowsIsToldAndTheButtonComesBack) {
    showScreen();
    // Auto-connect is turned off first, because the action button is disabled while it is on.
    click(autoSwitch());
    click(action());
    EXPECT_EQ(snackBar(), QStringLiteral("Не удалось изменить подключение"));
    EXPECT_FALSE(card().busy());
    EXPECT_EQ(action().text(), QStringLiteral("Подключиться"));
    EXPECT_TRUE(action().isEnabled());
    EXPECT_EQ(badgeText(), QStringLiteral("Нет подключения"));
}

TEST_F(ConnectionDashboardTest, WideScreensPutChipsAndTilesSideBySideNarrowOnesStackThem) {
    struct Case {
        int windowWidth;
        int chipColumns;
        int tileColumns;
    };
    // The window's 20 px margins and the cards' 18 px padding come off.
    const std::vector<Case> cases = {{900, 3, 4}, {560, 3, 2}, {360, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        showScreen(c.windowWidth, 1400);
        // The statistics are expanded and events processed so that the counter tiles are laid out
        // before their geometry is read.
        view->dashboard()->statistics()->setExpanded(true);
        QApplication::processEvents();
        for (Routing direction : routingDirections) {
            InterfaceChoices* row = view->dashboard()->routing()->row(direction);
            EXPECT_EQ(row->chipColumns(), c.chipColumns);
            const QRect first = chip(direction, I::usbHid).geometry();
            const QRect second = chip(direction, I::usbCdc).geometry();
            // Chips share a top edge exactly when they sit in one row, which happens only with
            // three columns.
            EXPECT_EQ(first.top() == second.top(), c.chipColumns == 3);
            EXPECT_GE(first.height(), 24);
            // The row width less 8 px gaps, divided by the column count, within 1 px for rounding;
            // for example, an 824 px row gives (824 − 16) / 3 ≈ 269.
            EXPECT_NEAR(first.width(), (row->width() - (c.chipColumns - 1) * 8) / c.chipColumns, 1);
        }
        EXPECT_EQ(view->dashboard()->transportStatistics()->tileColumns(), c.tileColumns);
        // Counters 1 and 2 share a row only with four columns; with two, counter 2 starts the
        // second row.
        EXPECT_EQ(counter(1).geometry().top() == counter(2).geometry().top(), c.tileColumns == 4);
        // Nothing is wider than the screen.
        EXPECT_EQ(view->dashboard()->scroll()->horizontalScrollBar()->maximum(), 0);

        EXPECT_LE(card().width(), view->width());
    }
}

TEST_F(ConnectionDashboardTest, AScreenUnderAProviderScopeShowsThatScopesState) {
    // A scope with its own container, separate from the app-wide one the fixture overrides.
    state::ProviderScope scope(std::make_unique<state::ProviderContainer>());
    auto* screen = new ConnectionView(&scope);
    scope.setChild(screen);
    InterfaceConnectionModel up;
    up.status = WorkState::connected;
    // Writing to the scope's container must reach the screen inside that scope.
    scope.container().read(usbHidProvider).setState(up);
    EXPECT_EQ(screen->dashboard()->card()->badge()->text(), QStringLiteral("Подключено"));
    EXPECT_EQ(hid().state().status, WorkState::notInitialized) << "the app-wide state is not the screen's";
}
