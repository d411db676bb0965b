/*
 * Runs the connection screen on the app's own USB link to a simulated platform, with the test's
 * in-memory preferences store injected through the provider. A manual clock steps the auto-connect
 * period and the stop delay, and waitFor polls until asynchronous results reach the screen.
 * platformReceived lists the commands the platform got. The empty-bus subclass installs a backend
 * with no platform before the base SetUp runs.
 */
#include "app/components/preferences/preferences_provider.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "sim/features/routing.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/pages/top_bar/connection/view/connection_screen_fixture.h"
#include "tests/support/sent_commands.h"

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

using I = ExchangeInterface;

// The screen on the app's own link to a simulated platform, with an
// in-memory preferences store.
class ConnectionScreenSimTest : public ConnectionScreenFixture<UsbLinkFixture> {
protected:
    std::vector<state::Override> overrides() override {
        auto list = UsbLinkFixture::overrides();
        // Overriding preferencesProvider with the test's store lets the tests read back what the
        // switch saved.
        list.push_back(state::overrideWithValue<PreferencesStore>(preferencesProvider, preferences));
        return list;
    }

    std::shared_ptr<PreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
};

// No platform on the bus.
class EmptyBusScreenTest : public ConnectionScreenSimTest {
protected:
    void SetUp() override {
        // The backend is replaced before the base SetUp, so the link is built over an empty bus.
        backend = zelvo::testing::simulatedBackend({});
        ConnectionScreenSimTest::SetUp();
    }
};

} // namespace

TEST_F(ConnectionScreenSimTest, TurningAutoConnectOffLetsTheUserDisconnectAndTheBadgeFollowsASecondLater) {
    showScreen();
    link().startAutoConnect();
    // One auto-connect period on the manual clock triggers the poll's first attempt.
    manualClock->advance(kAutoConnectPeriod);
    ASSERT_TRUE(waitFor([this] { return badgeText() == QStringLiteral("Подключено"); }));
    EXPECT_TRUE(card().highlighted());
    EXPECT_EQ(action().text(), QStringLiteral("Автоподключение"));
    EXPECT_FALSE(action().isEnabled());

    // With auto-connect off and the link still up, the action button turns into a usable
    // disconnect.
    click(autoSwitch());
    EXPECT_FALSE(link().autoConnectRunning());
    EXPECT_EQ(preferences->getBool(kAutoConnectUsbHidPreference), false);
    EXPECT_EQ(action().text(), QStringLiteral("Отключиться"));
    ASSERT_TRUE(action().isEnabled());

    click(action());
    // Waits until the last command the platform received is the expected one.
    ASSERT_TRUE(
        waitFor([this] { return !platformReceived().empty() && platformReceived().back() == "0 17 0"; }));
    // Posted events are drained one millisecond short of kStopDelay, so the badge is checked with
    // everything delivered so far and must still read connected.
    manualClock->advance(kStopDelay - 1ms);
    drainPostedEvents();
    EXPECT_EQ(badgeText(), QStringLiteral("Подключено")) << "the workers stop a second after the notice";
    manualClock->advance(1ms);
    ASSERT_TRUE(waitFor([this] { return badgeText() == QStringLiteral("Нет подключения"); }));
    EXPECT_FALSE(card().highlighted());
    EXPECT_EQ(action().text(), QStringLiteral("Подключиться"));
    EXPECT_TRUE(action().isEnabled());
    EXPECT_FALSE(chip(Routing::send, I::usbHid).isEnabled());

    // And back up by hand, once both workers have ended.
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    click(action());
    ASSERT_TRUE(waitFor([this] { return badgeText() == QStringLiteral("Подключено"); }));
    EXPECT_EQ(action().text(), QStringLiteral("Отключиться"));
}

TEST_F(EmptyBusScreenTest, ConnectingWithNoPlatformAttachedSaysSo) {
    showScreen();
    // The switch is turned off so the action button is enabled before it is clicked.
    click(autoSwitch());
    click(action());
    ASSERT_TRUE(waitFor([this] { return badgeText() == QStringLiteral("Платформа не найдена"); }));
    // After the not-found text appears, the remaining events are drained and the text is checked
    // again, so a later update must not replace it.
    drainPostedEvents();
    EXPECT_EQ(badgeText(), QStringLiteral("Платформа не найдена"));
    EXPECT_EQ(action().text(), QStringLiteral("Подключиться"));
    EXPECT_TRUE(action().isEnabled());
    EXPECT_FALSE(card().highlighted());
}

TEST_F(ConnectionScreenSimTest, RoutingChipsAskThePlatformAndFollowItsReply) {
    // Connecting before the screen is shown checks that the screen picks up a link that is already
    // up.
    connectByHand();
    showScreen();
    // Connected over USB HID only, before any routing report.
    EXPECT_TRUE(chip(Routing::send, I::usbHid).isEnabled());
    EXPECT_TRUE(chip(Routing::send, I::usbHid).isSelected());
    EXPECT_FALSE(chip(Routing::send, I::usbCdc).isEnabled());
    EXPECT_FALSE(chip(Routing::send, I::bluetoothSpp).isEnabled());
    EXPECT_FALSE(chip(Routing::receive, I::usbHid).isEnabled());
    EXPECT_TRUE(chip(Routing::receive, I::usbHid).isSelected())
        << "a disabled chip still shows its selection";

    // A phone pairs over Bluetooth.
    sim::reportRouting(platform(), {true, false, true}, {false, false, false});
    ASSERT_TRUE(waitFor([this] { return chip(Routing::receive, I::bluetoothSpp).isEnabled(); }));
    for (Routing direction : {Routing::receive, Routing::mirror}) {
        EXPECT_TRUE(chip(direction, I::usbHid).isEnabled());
        EXPECT_FALSE(chip(direction, I::usbCdc).isEnabled());
        EXPECT_TRUE(chip(direction, I::bluetoothSpp).isEnabled());
    }

    struct Step {
        const char* name;
        Routing direction;
        I interface;
        const char* sent;
        I receiving;
        std::array<bool, 3> mirrors;
    };
    // Each click sends exactly one command. Clicking the already-chosen receive chip in the third
    // step still sends, and the command repeats the previous one.
    const std::vector<Step> steps = {
        {"the platform sends on Bluetooth",
         Routing::receive,
         I::bluetoothSpp,
         "0 5=2 0 0 0",
         I::bluetoothSpp,
         {false, false, false}},
        {"and mirrors on USB HID",
         Routing::mirror,
         I::usbHid,
         "0 5=2 1 0 0",
         I::bluetoothSpp,
         {true, false, false}},
        {"the chosen chip again asks again",
         Routing::receive,
         I::bluetoothSpp,
         "0 5=2 1 0 0",
         I::bluetoothSpp,
         {true, false, false}},
        {"back to USB HID, keeping the mirror",
         Routing::receive,
         I::usbHid,
         "0 5=0 1 0 0",
         I::usbHid,
         {true, false, false}},
        {"the mirror off", Routing::mirror, I::usbHid, "0 5=0 0 0 0", I::usbHid, {false, false, false}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const size_t before = platformReceived().size();
        // Counting incoming successes lets the loop wait for the platform's routing reply, not
        // just for the command to go out.
        const int64_t answers = hid().succesIn;
        click(chip(s.direction, s.interface));
        ASSERT_TRUE(waitFor([&] { return platformReceived().size() == before + 1; }));
        EXPECT_EQ(platformReceived().back(), s.sent);
        ASSERT_TRUE(waitFor([&] { return hid().succesIn == answers + 1; })) << "the routing reply";
        // Processes events after the reply so that the chip states reflect it before they are
        // checked.
        QApplication::processEvents();
        for (I interface : connectionInterfaces) {
            // The interface's enum value indexes mirrors, so the array order must match the order
            // of ExchangeInterface.
            const size_t slot = static_cast<size_t>(interface);
            EXPECT_EQ(chip(Routing::receive, interface).isSelected(), interface == s.receiving);
            EXPECT_EQ(chip(Routing::mirror, interface).isSelected(), s.mirrors[slot]);
        }
    }

    // A chip without a peer cannot be chosen; the tool's own sending interface
    // is a local choice.
    const size_t before = platformReceived().size();
    // Neither click may send anything: mirror on USB CDC has no peer, and send on USB HID is only
    // a local choice. The sentinel is then the one added command.
    click(chip(Routing::mirror, I::usbCdc));
    click(chip(Routing::send, I::usbHid));
    passSentinel();
    EXPECT_EQ(platformReceived().size(), before + 1) << "only the sentinel went out";
    EXPECT_EQ(connection().rxinterface, I::usbHid);
}

TEST_F(ConnectionScreenSimTest, CountersMoveWithTheTraffic) {
    connectByHand();
    showScreen();
    view->dashboard()->statistics()->setExpanded(true);
    // After connectByHand the received counter holds kFirstAnswers and the sent counter 2.
    EXPECT_EQ(counter(0).value(), kFirstAnswers);
    EXPECT_EQ(counter(1).value(), 2);
    EXPECT_EQ(counter(2).value(), 0);
    EXPECT_EQ(counter(3).value(), 0);
    const QColor accent = appColors(&counter(0)).accent();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(counter(i).valueColor(), accent) << i;

    // The command raises the received count by 5 and the sent count by 1.
    sendAsPage("0 3");
    ASSERT_TRUE(waitFor([this] { return counter(0).value() == kFirstAnswers + 5; }));
    EXPECT_EQ(counter(1).value(), 3);

    // A command longer than one report is not written: a failed send.
    sendAsPage(std::string(65, '7'));
    // The send-error counter reaches 1 at once and turns red.
    EXPECT_EQ(counter(3).value(), 1);
    // The default dark theme is in use, so red is the dark palette's error colour from the
    // presentation test.
    EXPECT_EQ(counter(3).valueColor(), QColor(0xFFFF6B7D));
    EXPECT_EQ(counter(2).valueColor(), accent);
    EXPECT_EQ(counter(1).valueColor(), accent) << "the sent counter is never red";
}
