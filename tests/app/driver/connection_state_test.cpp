/*
 * Tests for the connection model and how the driver keeps it up to date. A "0 5" routing reply
 * sent through the dispatcher rewrites only the transmit interface and six routing flags. copyWith
 * replaces the named fields and tells listeners once. Status changes on the interface links run a
 * check: the first connection resets the models and sends "0 3" and "1 4", later ones only pick
 * the interfaces again, and losing the last one resets. The fixture's log records resets and sent
 * commands. `written` collects what went out.
 */
#include "app/driver/connection_state.h"

#include "app/driver/distributor.h"
#include "app/driver/interface_connection.h"
#include "tests/app/driver/connection_fixture.h"

using namespace zelvo;
using zelvo::testing::ConnectionFixture;
using zelvo::testing::EventLog;

using ConnectionStateTest = ConnectionFixture;

namespace {

// A model away from the initial one in every field the routing reply leaves alone.
ConnectionChange settledFields() {
    // Each routing case starts from these values. If a reply wrongly touched a non-routing field,
    // the comparison of the whole model would catch it.
    return {.generalStatus = WorkState::connected,
            .statusUsbHid = WorkState::connected,
            .rxinterface = ExchangeInterface::usbHid,
            .autoConnectionHid = false,
            .selectedBluetoothDevice = "Car"};
}

// Holds the seven fields a routing reply may set: the transmit interface, then for each of HID,
// CDC and Bluetooth a connection flag and its manualTx flag.
struct Routing {
    ExchangeInterface tx;
    bool hid, mirrorHid, cdc, mirrorCdc, bluetooth, mirrorBluetooth;
};

// Brace order must match the member order of Routing: connectionHid goes into hid, manualTxHid
// into mirrorHid, and so on.
Routing routingOf(const ConnectionModel& m) {
    return {m.txInterface, m.connectionHid,       m.manualTxHid,      m.connectionCdc,
            m.manualTxCdc, m.connectionBluetooth, m.manualTxBluetooth};
}

// Compares all seven fields, so a case fails if any one routing value differs.
bool operator==(const Routing& a, const Routing& b) {
    return a.tx == b.tx && a.hid == b.hid && a.mirrorHid == b.mirrorHid && a.cdc == b.cdc &&
           a.mirrorCdc == b.mirrorCdc && a.bluetooth == b.bluetooth && a.mirrorBluetooth == b.mirrorBluetooth;
}

} // namespace

// Per these cases, the third word picks the transmit interface: 1 is CDC and 2 is Bluetooth; any
// other number, including -1 and 7, is HID. The third word may be hexadecimal, so "0x1" also gives
// CDC. The next six words are flags in Routing order. "0 5 1 1 0 1 1 0 0" gives CDC, hid on,
// mirrorHid off, cdc and mirrorCdc on, and both Bluetooth flags off. Words are split on single
// spaces, so a double space yields an empty word, which refuses the reply.
TEST_F(ConnectionStateTest, RoutingReplyFromTheDispatcherSetsTheRoutingFieldsOnly) {
    using I = ExchangeInterface;
    const Routing before{I::bluetoothSpp, true, true, true, true, true, true};
    struct Case {
        const char* reply;
        Routing expected;
    };
    const std::vector<Case> cases = {
        {"0 5 1 1 0 1 1 0 0", {I::usbCdc, true, false, true, true, false, false}},
        {"0 5 2 0 1 0 0 1 1", {I::bluetoothSpp, false, true, false, false, true, true}},
        {"0 5 0 1 1 1 1 1 1", {I::usbHid, true, true, true, true, true, true}},
        // Any number but 1 and 2 names USB HID.
        {"0 5 7 0 0 0 0 0 0", {I::usbHid, false, false, false, false, false, false}},
        {"0 5 -1 0 0 0 0 0 0", {I::usbHid, false, false, false, false, false, false}},
        {"0 5 0x1 0 0 0 0 0 0", {I::usbCdc, false, false, false, false, false, false}},
        // Only the exact word "1" sets a flag.
        {"0 5 0 01 true 1 x 1  ", {I::usbHid, false, false, true, false, true, false}},
        // Words past the ninth are not read.
        {"0 5 1 1 0 0 0 0 0 1 1", {I::usbCdc, true, false, false, false, false, false}},
        // Refused: t not a number, or fewer than nine words.
        {"0 5 x 0 0 0 0 0 0", before},
        {"0 5  0 0 0 0 0 0", before},
        {"0 5 1 1 0 1 1 0", before},
        {"0 5", before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Rebuilt for every case so that no case sees the routing left behind by the one before.
        ConnectionChange start = settledFields();
        start.txInterface = before.tx;
        start.connectionHid = start.manualTxHid = start.connectionCdc = start.manualTxCdc =
            start.connectionBluetooth = start.manualTxBluetooth = true;
        // copyWith returns the full model after the change. It is kept as the reference for every
        // field the reply must not touch.
        const ConnectionModel settled = connection().copyWith(start);

        distributor().receiver(received(c.reply));

        EXPECT_TRUE(routingOf(model()) == c.expected);
        // Puts the start routing values back into a copy of the new model. Any remaining
        // difference from settled must then come from a non-routing field.
        ConnectionModel rest = model();
        rest.txInterface = settled.txInterface;
        rest.connectionHid = rest.manualTxHid = rest.connectionCdc = rest.manualTxCdc =
            rest.connectionBluetooth = rest.manualTxBluetooth = true;
        EXPECT_EQ(rest, settled) << "a field outside the routing changed";
    }
    // None of the twelve replies, accepted or refused, caused a command to be written.
    EXPECT_TRUE(written.empty()) << "a routing reply is not answered";
}

// Fields left out of the change keep their defaults. The expected model is a default one with just
// the three given fields set.
TEST_F(ConnectionStateTest, CopyWithReplacesTheGivenFieldsAndTellsListenersOnce) {
    int told = 0;
    ConnectionModel seen;
    auto subscription = connection().listen([&](const ConnectionModel& m) {
        ++told;
        seen = m;
    });
    const ConnectionModel result = connection().copyWith(
        {.statusUsbCdc = WorkState::notFound, .manualTxCdc = true, .selectedBluetoothDevice = ""});

    ConnectionModel expected;
    expected.statusUsbCdc = WorkState::notFound;
    expected.manualTxCdc = true;
    expected.selectedBluetoothDevice = "";
    EXPECT_EQ(result, expected);
    EXPECT_EQ(model(), expected);
    // A single copyWith with three fields produces one notification, not one per field.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen, expected);
}

// The HID link going from nothing to connected is the first connection. The models are reset, then
// "0 3" and "1 4" are sent in that order, and both directions are routed over USB HID.
TEST_F(ConnectionStateTest, NewConnectionResetsThenAsksForDeviceInformationAndGeneral) {
    hid().setStatus(WorkState::connected);

    EXPECT_EQ(log, (EventLog{"reset", "sent 0 3", "sent 1 4"}));
    EXPECT_EQ(model().generalStatus, WorkState::connected);
    EXPECT_EQ(model().statusUsbHid, WorkState::connected);
    EXPECT_EQ(model().txInterface, ExchangeInterface::usbHid);
    EXPECT_EQ(model().rxinterface, ExchangeInterface::usbHid);
    // The requests are recorded in the console as sent.
    const auto& console = dataConsole().exchangeData();
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0]->text, "0 3");
    EXPECT_EQ(console[1]->text, "1 4");
    EXPECT_EQ(console[1]->direction, ExchangeDirection::send);
}

// CDC is connected first, so it is the first connection and carries the transmit side.
TEST_F(ConnectionStateTest, LaterChangesWhileConnectedOnlyRetakeTheInterfacesInUse) {
    appRef.read(usbCdcProvider).setStatus(WorkState::connected);
    EXPECT_EQ(model().txInterface, ExchangeInterface::usbCdc);
    log.clear();

    // The user's choice and the platform's report are overwritten by the next check.
    connection().copyWith(
        {.txInterface = ExchangeInterface::bluetoothSpp, .rxinterface = ExchangeInterface::none});
    // With HID and CDC both up, the check picks HID for both directions, replacing the Bluetooth
    // and none just set.
    hid().setStatus(WorkState::connected);
    EXPECT_TRUE(log.empty()) << "no reset and no requests on a second interface";
    EXPECT_EQ(model().txInterface, ExchangeInterface::usbHid);
    EXPECT_EQ(model().rxinterface, ExchangeInterface::usbHid);
    EXPECT_EQ(model().statusUsbCdc, WorkState::connected);

    // CDC is still up, so the general status stays connected, transmit falls back to CDC, and
    // there is no reset.
    hid().setStatus(WorkState::disconnected);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(model().generalStatus, WorkState::connected);
    EXPECT_EQ(model().statusUsbHid, WorkState::disconnected);
    EXPECT_EQ(model().txInterface, ExchangeInterface::usbCdc);
}

// Sets every routing flag and clears three switches, so the test can show which fields survive the
// loss of the only interface.
TEST_F(ConnectionStateTest, LosingTheLastInterfaceClearsTheRoutingAndKeepsTheSwitches) {
    hid().setStatus(WorkState::connected);
    distributor().receiver(received("0 5 1 1 1 1 1 1 1"));
    connection().copyWith(
        {.autoConnectionHid = false, .autoConnectionCdc = false, .selectedBluetoothDevice = "Car"});
    log.clear();

    // HID was the only connected interface. The check resets the model to defaults except the
    // automatic-connection switches and the chosen Bluetooth device, and sends no requests.
    hid().setStatus(WorkState::disconnected);

    ConnectionModel expected;
    expected.autoConnectionHid = false;
    expected.autoConnectionCdc = false;
    expected.selectedBluetoothDevice = "Car";
    EXPECT_EQ(model(), expected);
    EXPECT_EQ(log, EventLog{"reset"});
}

// Each check finding no connected interface logs a reset, even when nothing was connected before.
TEST_F(ConnectionStateTest, EveryCheckWithoutAConnectionResetsAgain) {
    // No platform attached: the link reports notFound, nothing was connected,
    // and the models are reset all the same.
    hid().setStatus(WorkState::notFound);
    hid().setStatus(WorkState::notFound);
    EXPECT_EQ(log, (EventLog{"reset", "reset"}));
    // The link keeps its own notFound status, while the connection model reports the HID interface
    // as disconnected.
    EXPECT_EQ(hid().state().status, WorkState::notFound);
    EXPECT_EQ(model().generalStatus, WorkState::disconnected);
    EXPECT_EQ(model().statusUsbHid, WorkState::disconnected);
}

// Each figure changes only its matching field of the HID link state. The four counters go up by
// one whatever WorkState is passed with them.
TEST_F(ConnectionStateTest, InterfaceFiguresChangeThroughTheLinksInfo) {
    struct Case {
        InterfaceState figure;
        WorkState workState;
        InterfaceConnectionModel expected;
        EventLog log;
    };
    auto with = [](auto change) {
        InterfaceConnectionModel m;
        change(m);
        return m;
    };
    const std::vector<Case> cases = {
        {InterfaceState::statusIn,
         WorkState::connected,
         with([](auto& m) { m.statusIn = WorkState::connected; }),
         {}},
        {InterfaceState::statusOut,
         WorkState::error,
         with([](auto& m) { m.statusOut = WorkState::error; }),
         {}},
        {InterfaceState::succesIn, WorkState::notInitialized, with([](auto& m) { m.succesIn = 1; }), {}},
        {InterfaceState::succesOut, WorkState::connected, with([](auto& m) { m.succesOut = 1; }), {}},
        {InterfaceState::errorIn, WorkState::notInitialized, with([](auto& m) { m.errorIn = 1; }), {}},
        {InterfaceState::errorOut, WorkState::notInitialized, with([](auto& m) { m.errorOut = 1; }), {}},
        // Only the overall state runs the check.
        {InterfaceState::status,
         WorkState::connected,
         with([](auto& m) { m.status = WorkState::connected; }),
         {"reset", "sent 0 3", "sent 1 4"}},
        {InterfaceState::status, WorkState::notInitialized, {}, {"reset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.figure));
        // Link state, connection model and log are cleared per case, so counters start at zero and
        // an earlier connection does not turn this check into a "later change".
        hid().setState({});
        connection().setState({});
        log.clear();
        usbHidConnectionInfo.setConnectionInfo(c.figure, c.workState);
        EXPECT_EQ(hid().state(), c.expected);
        EXPECT_EQ(log, c.log);
    }
    // The other interfaces are untouched by the USB HID link.
    EXPECT_EQ(appRef.read(usbCdcProvider).state(), InterfaceConnectionModel{});
    EXPECT_EQ(appRef.read(bluetoothSppProvider).state(), InterfaceConnectionModel{});
}

// Three successes and three errors are counted. Connecting and then disconnecting resets the
// models, but the link's counters stay at 3.
TEST_F(ConnectionStateTest, CountersOnlyGrow) {
    for (int i = 0; i < 3; ++i) {
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::succesIn);
        usbHidConnectionInfo.setConnectionInfo(InterfaceState::errorOut);
    }
    hid().setStatus(WorkState::connected);
    hid().setStatus(WorkState::disconnected);
    EXPECT_EQ(hid().state().succesIn, 3);
    EXPECT_EQ(hid().state().errorOut, 3);
}
