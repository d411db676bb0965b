/*
 * Keeps the app-wide connection model in a notifier whose every change goes through copyWith,
 * which lays the present fields of a ConnectionChange over the current state and publishes the
 * result. The routing reply and a disconnect are the two preset changes: update maps reply words
 * to routing fields, and deviceDisconnected clears statuses and routing, then resets the
 * dispatcher's sections.
 */
#include "app/driver/connection_state.h"

#include "app/components/state/app_ref.h"
#include "app/components/state/copy_with.h"
#include "app/driver/distributor.h"

#include <memory>

namespace zelvo {

namespace {

// Words of the routing reply, counted from 0: section, command, then the
// interface the platform sends on and a peer/mirror flag pair per interface.
enum RoutingWord : size_t {
    // Indices into msg.split; all nine words 0 to 8 must be present, as in "0 5 1 1 0 0 0 0 0".
    routingTx = 2,
    routingHid = 3,
    routingMirrorHid = 4,
    routingCdc = 5,
    routingMirrorCdc = 6,
    routingBluetooth = 7,
    routingMirrorBluetooth = 8,
    routingWordCount = 9,
};

// 1 and 2 are the only numbers that pick another interface; 0, 3 or a negative number all mean USB
// HID.
ExchangeInterface platformTxInterface(int64_t index) {
    switch (index) {
    case 1:
        return ExchangeInterface::usbCdc;
    case 2:
        return ExchangeInterface::bluetoothSpp;
    default:
        return ExchangeInterface::usbHid;
    }
}

} // namespace

ConnectionModel ConnectionNotifier::copyWith(const ConnectionChange& change) {
    // Starting from the current state is what keeps absent fields unchanged; the state is set
    // once, after every field is taken.
    ConnectionModel next = state();
    state::takeChange(next.generalStatus, change.generalStatus);
    state::takeChange(next.statusUsbHid, change.statusUsbHid);
    state::takeChange(next.statusUsbCdc, change.statusUsbCdc);
    state::takeChange(next.statusBluetooth, change.statusBluetooth);
    state::takeChange(next.txInterface, change.txInterface);
    state::takeChange(next.rxinterface, change.rxinterface);
    state::takeChange(next.connectionHid, change.connectionHid);
    state::takeChange(next.connectionCdc, change.connectionCdc);
    state::takeChange(next.connectionBluetooth, change.connectionBluetooth);
    state::takeChange(next.manualTxHid, change.manualTxHid);
    state::takeChange(next.manualTxCdc, change.manualTxCdc);
    state::takeChange(next.manualTxBluetooth, change.manualTxBluetooth);
    state::takeChange(next.autoConnectionHid, change.autoConnectionHid);
    state::takeChange(next.autoConnectionCdc, change.autoConnectionCdc);
    state::takeChange(next.autoConnectionBluetooth, change.autoConnectionBluetooth);
    state::takeChange(next.selectedBluetoothDevice, change.selectedBluetoothDevice);
    setState(next);
    return next;
}

bool ConnectionNotifier::update(const CommandMsg& msg) {
    const auto& words = msg.split;
    if (words.size() < routingWordCount)
        return false;
    // Read with readInteger, so "0x2" picks Bluetooth just as "2" does.
    const std::optional<int64_t> tx = readInteger(words[routingTx]);
    if (!tx)
        return false;
    // Only the exact word "1" sets a flag: "01" or "true" read as false.
    auto flag = [&words](size_t index) { return words[index] == "1"; };
    // Statuses, auto-connect switches and the Bluetooth device are not in this change and keep
    // their values; "0 5 2 0 0 1 1 0 0" gives Bluetooth as the send interface and a CDC peer that
    // is also mirrored.
    copyWith({
        .txInterface = platformTxInterface(*tx),
        .connectionHid = flag(routingHid),
        .connectionCdc = flag(routingCdc),
        .connectionBluetooth = flag(routingBluetooth),
        .manualTxHid = flag(routingMirrorHid),
        .manualTxCdc = flag(routingMirrorCdc),
        .manualTxBluetooth = flag(routingMirrorBluetooth),
    });
    return true;
}

void ConnectionNotifier::deviceDisconnected() {
    copyWith({
        .generalStatus = WorkState::disconnected,
        .statusUsbHid = WorkState::disconnected,
        .statusUsbCdc = WorkState::disconnected,
        .statusBluetooth = WorkState::disconnected,
        .txInterface = ExchangeInterface::none,
        .rxinterface = ExchangeInterface::none,
        .connectionHid = false,
        .connectionCdc = false,
        .connectionBluetooth = false,
        .manualTxHid = false,
        .manualTxCdc = false,
        .manualTxBluetooth = false,
    });
    // The dispatcher's reset runs after the cleared state is set, so listeners have already been
    // told of the disconnect.
    distributor().setDefault();
}

const state::Provider<ConnectionNotifier> connectionState("connectionState", [](state::ProviderContainer&) {
    return std::make_shared<ConnectionNotifier>();
});

void setConnectionState(const CommandMsg& msg) {
    appRef.read(connectionState).update(msg);
}

} // namespace zelvo
