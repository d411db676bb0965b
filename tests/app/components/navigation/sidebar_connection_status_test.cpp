/*
 * Checks how the sidebar shows the link. Pure functions turn SidebarConnectionFields (work state,
 * transmit and receive interfaces, and an away flag) into text, tooltip and colour. The live
 * widget follows a simulated platform through connect, unplug and replug, and the compact form
 * puts the dot on the logo. Every possible text must fit its box at several widths and in both
 * themes. LinkStatusTest swaps the USB link for one on a simulated backend polled by a manual
 * clock, so each connect attempt is stepped by advancing kAutoConnectPeriod.
 */
#include "app/components/navigation/sidebar_connection_status.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/support/layout_checks.h"

#include <map>

using namespace zelvo;
using zelvo::testing::ShellTest;

namespace {
using Fields = SidebarConnectionFields;
constexpr auto hid = ExchangeInterface::usbHid;
constexpr auto cdc = ExchangeInterface::usbCdc;
constexpr auto bt = ExchangeInterface::bluetoothSpp;
constexpr auto none = ExchangeInterface::none;
} // namespace

TEST(SidebarConnectionStatus, TextFollowsTheStateAndTheInterfaceInUse) {
    struct Case {
        Fields fields;
        const char* text;
    } cases[] = {
        {{WorkState::connected, hid, hid}, "Подключено · USB HID"},
        {{WorkState::connected, cdc, hid}, "Подключено · USB CDC"},
        {{WorkState::connected, none, bt}, "Подключено · Bluetooth"},
        {{WorkState::connected, none, none}, "Подключено"},
        {{WorkState::connecting, hid, hid}, "Подключение…"},
        {{WorkState::disconnecting, none, none}, "Отключение…"},
        {{WorkState::error, none, none}, "Ошибка подключения"},
        {{WorkState::disconnected, hid, hid}, "Нет подключения"},
        {{WorkState::notFound, none, none}, "Нет подключения"},
        {{WorkState::notInitialized, none, none}, "Нет подключения"},
        // Away on the tool's own step (an update), a link that is down is that step.
        {{WorkState::disconnected, none, none, true}, "Перезапуск платформы…"},
        {{WorkState::notFound, none, none, true}, "Перезапуск платформы…"},
        {{WorkState::connecting, hid, hid, true}, "Подключение…"},
        {{WorkState::connected, hid, hid, true}, "Подключено · USB HID"},
    };
    // When connected, the shown interface is the transmit one, falling back to the receive one
    // when transmit is none: (cdc, hid) shows USB CDC, and (none, bt) shows Bluetooth. With both
    // none, only the state word is shown. The away flag changes the disconnected and notFound
    // texts, but not those for connecting or connected. Each case's text doubles as the failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(sidebarStatusText(c.fields), QString::fromUtf8(c.text)) << c.text;
}

// Only the connected state adds the two direction lines, transmit first and then receive, with
// none written as three dashes.
TEST(SidebarConnectionStatus, TooltipNamesBothDirectionsOnlyWhenConnected) {
    EXPECT_EQ(sidebarStatusTooltip({WorkState::connected, cdc, hid}),
              "Подключено · USB CDC\nПередача: Usb-Cdc\nПриём: Usb-Hid");
    EXPECT_EQ(sidebarStatusTooltip({WorkState::connected, none, bt}),
              "Подключено · Bluetooth\nПередача: ---\nПриём: Bluetooth");
    EXPECT_EQ(sidebarStatusTooltip({WorkState::connecting, hid, hid}), "Подключение…");
}

TEST(SidebarConnectionStatus, ColourCodesTheState) {
    struct Case {
        WorkState state;
        QRgb light, dark;
    } cases[] = {
        {WorkState::connected, 0xFF18734A, 0xFF58D69E},     {WorkState::connecting, 0xFF926000, 0xFFFFBE83},
        {WorkState::disconnecting, 0xFF926000, 0xFFFFBE83}, {WorkState::disconnected, 0xFFB72E48, 0xFFFF6B7D},
        {WorkState::error, 0xFFB72E48, 0xFFFF6B7D},         {WorkState::notFound, 0xFFB72E48, 0xFFFF6B7D},
    };
    // A true second argument gives the light value and false the dark one, as the pairs compare.
    for (const Case& c : cases) {
        EXPECT_EQ(sidebarStatusColor(c.state, true).rgba(), c.light);
        EXPECT_EQ(sidebarStatusColor(c.state, false).rgba(), c.dark);
    }
    // Away on the tool's own step, the link that is down is amber, not red.
    EXPECT_EQ(sidebarStatusColor(Fields{WorkState::disconnected, none, none, true}, false).rgba(),
              0xFFFFBE83);
    // Away does not change the colour of a connected link.
    EXPECT_EQ(sidebarStatusColor(Fields{WorkState::connected, hid, hid, true}, true).rgba(), 0xFF18734A);
}

namespace {

// The application with its link on a simulated platform; the link's poll runs
// on a manual clock.
class LinkStatusTest : public ShellTest {
protected:
    void startOnPlatform(int width = 1300) {
        // Auto-connect is turned on so the poll tries the link; start only sets this preference
        // when it is absent, so this value is kept.
        harness.store->setBool(kAutoConnectUsbHidPreference, true);
        // The override makes the provider build the link on this test's simulated backend and
        // manual clock.
        start(width, 800, {state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
                  UsbLinkOptions options;
                  options.backend = backend;
                  options.clock = linkClock;
                  return std::make_shared<UsbCustomHid>(options);
              })});
    }
    SidebarConnectionStatus* status() {
        return control<SidebarConnectionStatus>("sidebar-connection-status");
    }
    // The dot is grabbed and its centre pixel read, so the check is on the painted colour.
    QColor dotColor() {
        auto* dot = status()->findChild<QWidget*>("sidebar-connection-dot");
        QImage image = dot->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    std::shared_ptr<sim::SimulatedBackend> backend = zelvo::testing::simulatedBackend();
    std::shared_ptr<clock::ManualClock> linkClock = std::make_shared<clock::ManualClock>();
};

} // namespace

TEST_F(LinkStatusTest, FollowsTheSimulatedPlatformsConnection) {
    startOnPlatform();
    ASSERT_NE(status(), nullptr);
    EXPECT_EQ(status()->text(), "Нет подключения");
    EXPECT_EQ(status()->accessibleName(), "Подключение к аудиоплатформе");
    // Before any poll the link is down, and the dot matches the dark-palette disconnected value
    // from ColourCodesTheState.
    EXPECT_EQ(dotColor().rgb(), QColor::fromRgba(0xFFFF6B7D).rgb());

    // One period lets the poll run once. The connection then completes through the event loop,
    // hence the waiting compare.
    linkClock->advance(kAutoConnectPeriod);
    QTRY_COMPARE_WITH_TIMEOUT(status()->text(), QStringLiteral("Подключено · USB HID"), 3000);
    EXPECT_EQ(status()->toolTip(), "Подключено · USB HID\nПередача: Usb-Hid\nПриём: Usb-Hid");
    EXPECT_EQ(status()->accessibleDescription(), status()->toolTip());
    EXPECT_EQ(dotColor().rgb(), QColor::fromRgba(0xFF58D69E).rgb());

    backend->platform().unplug();
    // No clock step is taken here; the drop is awaited through the event loop alone.
    QTRY_COMPARE_WITH_TIMEOUT(status()->text(), QStringLiteral("Нет подключения"), 3000);
    EXPECT_EQ(status()->toolTip(), "Нет подключения");
    // Plugged in again, the poll finds it.
    backend->platform().replug();
    // The replugged platform is found by the poll after one more period.
    linkClock->advance(kAutoConnectPeriod);
    QTRY_COMPARE_WITH_TIMEOUT(status()->text(), QStringLiteral("Подключено · USB HID"), 3000);
}

TEST_F(LinkStatusTest, CompactFormShowsTheDotOnTheLogo) {
    // The collapsed preference is stored before start so the panel opens compact.
    harness.store->setBool(kSidebarCollapsedKey, true);
    startOnPlatform();
    ASSERT_TRUE(panel()->isCompact());
    SidebarConnectionStatus* compact = status();
    ASSERT_NE(compact, nullptr);
    EXPECT_TRUE(compact->isVisible());
    EXPECT_EQ(compact->size(), QSize(44, 44));
    auto* dot = compact->findChild<QWidget*>("sidebar-connection-dot");
    // The 14-pixel dot sits in the bottom-right corner of the 44-pixel box: 44 − 14 = 30.
    EXPECT_EQ(dot->geometry(), QRect(30, 30, 14, 14));
    linkClock->advance(kAutoConnectPeriod);
    // Collapsed, the status text is carried by the tooltip's first line.
    QTRY_COMPARE_WITH_TIMEOUT(compact->toolTip().section('\n', 0, 0), QStringLiteral("Подключено · USB HID"),
                              3000);
}

// Every text the header's status can show, for every state, interface and
// step of the tool's own, stands whole in the room beside its dot: in the side
// menu at the widest and the narrowest desktop window, in the drawer of a
// phone-wide window, in both themes. Collapsed, the side menu shows the dot
// on the logo and the text as its tooltip.
TEST_F(ShellTest, EveryLinkStatusFitsWholeAtEveryWidthInBothThemes) {
    // One set of fields for each text.
    std::map<QString, Fields> all;
    // Covers every WorkState value from 0 through bluetoothOff, with each interface on both sides
    // and both away values. The map is keyed on the text, so emplace keeps the first fields giving
    // each distinct text and ignores later duplicates.
    for (int state = 0; state <= static_cast<int>(WorkState::bluetoothOff); ++state)
        for (ExchangeInterface in : {hid, cdc, bt, none})
            for (bool away : {false, true}) {
                const Fields fields{static_cast<WorkState>(state), in, in, away};
                all.emplace(sidebarStatusText(fields), fields);
            }
    struct Layout {
        const char* name;
        int width;
        bool collapsed;
    };
    start();
    auto status = [this] { return control<SidebarConnectionStatus>("sidebar-connection-status"); };
    for (const Layout& layout :
         {Layout{"side menu at 1300", 1300, false}, Layout{"side menu at 600", 600, false},
          Layout{"collapsed at 1300", 1300, true}, Layout{"collapsed at 600", 600, true},
          Layout{"drawer at 400", 400, false}})
        for (ThemeMode theme : {ThemeMode::dark, ThemeMode::light}) {
            SCOPED_TRACE(std::string(layout.name) + (theme == ThemeMode::dark ? ", dark" : ", light"));
            // The collapsed provider can only be toggled, so its state is compared first to reach
            // the wanted form from whatever the previous layout left.
            if (harness.container().read(sidebarCollapsedProvider).state() != layout.collapsed)
                harness.container().read(sidebarCollapsedProvider).toggle();
            showAs("status", QSize(layout.width, 800), theme);
            // At phone width the panel is reached through the drawer, which is opened here.
            if (layout.width < 600)
                frame()->openDrawer();
            settle();
            ASSERT_NE(status(), nullptr);
            ASSERT_EQ(panel()->isCompact(), layout.collapsed);
            // The away state is set for a screenshot named after the layout and theme, with spaces
            // turned to dashes.
            harness.container()
                .read(sidebarConnectionProvider)
                .setState({WorkState::disconnected, none, none, true});
            zelvo::testing::keepScreenshot(*harness.root,
                                           QStringLiteral("sidebar-away-%1-%2")
                                               .arg(QString::fromUtf8(layout.name).replace(u' ', u'-'))
                                               .arg(theme == ThemeMode::dark ? "dark" : "light"));
            for (const auto& [text, fields] : all) {
                harness.container().read(sidebarConnectionProvider).setState(fields);
                if (layout.collapsed) {
                    // Collapsed, the text box is empty and the text lives only in the tooltip's
                    // first line.
                    EXPECT_TRUE(status()->textBox().isEmpty());
                    EXPECT_EQ(status()->toolTip().section(u'\n', 0, 0), text);
                    continue;
                }
                // The text's advance in the widget's font must not exceed the box width, so each
                // whole text fits beside the dot.
                EXPECT_LE(status()->fontMetrics().horizontalAdvance(text), status()->textBox().width())
                    << text.toStdString();
                EXPECT_TRUE(status()->isVisibleTo(panel()));
            }
        }
}
