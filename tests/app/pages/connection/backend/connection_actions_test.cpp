/*
 * Checks ConnectionActions against the connection fixture. Each test calls one action through the
 * provider and compares the fixture's event log, the stored preference, the commands sent and the
 * connection model with what is expected. Table-driven tests reset the log before each case, and
 * also the model state where it matters, so every expectation sees only that case's effects.
 */
#include "app/pages/connection/backend/connection_actions.h"

#include "app/pages/connection/backend/android_exchange.h"
#include "tests/app/driver/connection_fixture.h"

#include <QTest>

#include <stdexcept>

using namespace zelvo;
using zelvo::testing::ConnectionFixture;
using zelvo::testing::EventLog;

namespace {

// A store whose writes fail, as a read-only settings file would.
class FailingStore : public MemoryPreferencesStore {
public:
    // Every boolean write throws, so an action that stores a setting fails at that point.
    void setBool(const std::string&, bool) override { throw std::runtime_error("read-only"); }
};

class ConnectionActionsTest : public ConnectionFixture {
protected:
    // Read from the container on each call, so the action object uses whatever the fixture
    // provides when the test runs.
    ConnectionActions& actions() { return appRef.read(connectionActionsProvider); }
};

} // namespace

TEST_F(ConnectionActionsTest, ToggleConnectsOrDisconnectsUsbHidOnly) {
    struct Case {
        ExchangeInterface interface;
        WorkState current;
        EventLog log;
    };
    // Only USB HID reacts. Connected leads to a disconnect, and every other listed state leads to
    // a connect. The other interfaces log nothing.
    const std::vector<Case> cases = {
        {ExchangeInterface::usbHid, WorkState::connected, {"disconnectUsb"}},
        {ExchangeInterface::usbHid, WorkState::disconnected, {"connectUsb"}},
        {ExchangeInterface::usbHid, WorkState::notFound, {"connectUsb"}},
        {ExchangeInterface::usbHid, WorkState::notInitialized, {"connectUsb"}},
        {ExchangeInterface::usbCdc, WorkState::connected, {}},
        {ExchangeInterface::usbCdc, WorkState::disconnected, {}},
        {ExchangeInterface::bluetoothSpp, WorkState::disconnected, {}},
        {ExchangeInterface::none, WorkState::disconnected, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.interface)) + " " +
                     std::string(workStateLabel(c.current)));
        log.clear();
        actions().toggle(c.interface, c.current);
        EXPECT_EQ(log, c.log);
    }
    // Toggling only asks the driver; the connection model stays at its default.
    EXPECT_EQ(model(), ConnectionModel{});
}

TEST_F(ConnectionActionsTest, SetAutomaticStoresUsbHidChoiceAndDrivesThePoll) {
    struct Case {
        ExchangeInterface interface;
        bool on;
        EventLog log;
        std::optional<bool> stored;
        // The model flag this interface's switch is expected to set. Every other field must keep
        // its default.
        bool ConnectionModel::*flag;
    };
    const std::vector<Case> cases = {
        {ExchangeInterface::usbHid, false, {"stopAutoConenct"}, false, &ConnectionModel::autoConnectionHid},
        {ExchangeInterface::usbHid, true, {"startAutoConnect"}, true, &ConnectionModel::autoConnectionHid},
        {ExchangeInterface::usbCdc, false, {}, std::nullopt, &ConnectionModel::autoConnectionCdc},
        {ExchangeInterface::bluetoothSpp, false, {}, std::nullopt, &ConnectionModel::autoConnectionBluetooth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.interface));
        log.clear();
        connection().setState({});
        auto& store = appRef.read(preferencesProvider);
        // The key is removed first, so an empty read afterwards means the action wrote nothing.
        store.remove(kAutoConnectUsbHidPreference);

        actions().setAutomatic(c.interface, c.on);

        EXPECT_EQ(log, c.log);
        EXPECT_EQ(store.getBool(kAutoConnectUsbHidPreference), c.stored);
        ConnectionModel expected;
        // Expected model: the default with only this interface's flag set to the requested value.
        expected.*c.flag = c.on;
        EXPECT_EQ(model(), expected) << "only the interface's own switch changes";
    }
}

TEST_F(ConnectionActionsTest, SetAutomaticThatCannotStoreChangesNeitherPollNorModel) {
    // The store is swapped before actions() is first read, and the write is refused. The poll is
    // never told, and the HID flag keeps its starting value of true, so the setting is written
    // before the poll and the model are changed.
    preferences = std::make_shared<FailingStore>();
    EXPECT_THROW(actions().setAutomatic(ExchangeInterface::usbHid, false), std::runtime_error);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(model().autoConnectionHid);
}

TEST_F(ConnectionActionsTest, SendInterfaceChangesTheModelAndSendsNothing) {
    actions().sendInterface(ExchangeInterface::bluetoothSpp);
    EXPECT_EQ(model().rxinterface, ExchangeInterface::bluetoothSpp);
    EXPECT_TRUE(log.empty());
}

TEST_F(ConnectionActionsTest, RoutingCommandsCarryTheTransmitInterfaceAndTheMirrors) {
    struct Case {
        const char* name;
        ConnectionChange state;
        std::function<void(ConnectionActions&)> act;
        const char* sent;
    };
    using I = ExchangeInterface;
    // The cases show the command carrying the transmit interface followed by three mirror flags,
    // taken in the order HID, CDC and Bluetooth. Example: mirrors on HID and Bluetooth give "1 0
    // 1".
    const std::vector<Case> cases = {
        {"receive on Bluetooth, no mirrors",
         {},
         [](auto& a) { a.receiveInterface(I::bluetoothSpp); },
         "0 5=2 0 0 0"},
        {"receive keeps the mirrors",
         {.manualTxHid = true, .manualTxBluetooth = true},
         [](auto& a) { a.receiveInterface(I::usbCdc); },
         "0 5=1 1 0 1"},
        {"receive on the interface already chosen sends again",
         {.txInterface = I::usbHid},
         [](auto& a) { a.receiveInterface(I::usbHid); },
         "0 5=0 0 0 0"},
        {"mirror USB CDC while the platform sends on USB HID",
         {.txInterface = I::usbHid},
         [](auto& a) { a.mirrorInterface(I::usbCdc, true); },
         "0 5=0 0 1 0"},
        {"mirror off keeps the other mirrors",
         {.txInterface = I::bluetoothSpp, .manualTxHid = true, .manualTxCdc = true},
         [](auto& a) { a.mirrorInterface(I::usbHid, false); },
         "0 5=2 0 1 0"},
        {"mirror while no interface is known",
         {},
         [](auto& a) { a.mirrorInterface(I::bluetoothSpp, true); },
         "0 5=6 0 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connection().setState({});
        // The state before the action. The model has to equal it afterwards, because routing
        // changes only when the platform replies.
        const ConnectionModel before = connection().copyWith(c.state);
        log.clear();
        dataConsole().clearAll();

        c.act(actions());

        EXPECT_EQ(log, EventLog{std::string("sent ") + c.sent});
        // Exactly one entry in the data console shows the command went through the pages' sender.
        ASSERT_EQ(dataConsole().exchangeData().size(), 1u) << "sent through the pages' sender";
        EXPECT_EQ(model(), before) << "only the platform's reply changes the routing";
    }
}

TEST_F(ConnectionActionsTest, InterfaceProvidersAndScreenOrder) {
    EXPECT_EQ(&connectionProviderFor(ExchangeInterface::usbHid), &usbHidProvider);
    EXPECT_EQ(&connectionProviderFor(ExchangeInterface::usbCdc), &usbCdcProvider);
    EXPECT_EQ(&connectionProviderFor(ExchangeInterface::bluetoothSpp), &bluetoothSppProvider);
    // An interface of none falls back to the USB HID provider.
    EXPECT_EQ(&connectionProviderFor(ExchangeInterface::none), &usbHidProvider);
    EXPECT_EQ(connectionInterfaces, (std::array{ExchangeInterface::usbHid, ExchangeInterface::usbCdc,
                                                ExchangeInterface::bluetoothSpp}));
}
