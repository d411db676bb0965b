#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <optional>
#include <string>

namespace zelvo {

// The overall state of the tool's exchange with the platform: whether it is
// reachable, over which interfaces each side sends, the platform's routing as
// it last reported it, the auto-connect switches and the chosen Bluetooth
// device. Every page reads it to know whether the platform is there.
struct ConnectionModel {
    WorkState generalStatus = WorkState::disconnected;
    WorkState statusUsbHid = WorkState::disconnected;
    WorkState statusUsbCdc = WorkState::disconnected;
    WorkState statusBluetooth = WorkState::disconnected;
    // The platform sends to the tool on this interface.
    ExchangeInterface txInterface = ExchangeInterface::none;
    // The tool sends to the platform on this interface.
    ExchangeInterface rxinterface = ExchangeInterface::none;
    // The platform reports a peer on the interface.
    bool connectionHid = false;
    bool connectionCdc = false;
    bool connectionBluetooth = false;
    // The platform also sends its replies on the interface (mirror).
    bool manualTxHid = false;
    bool manualTxCdc = false;
    bool manualTxBluetooth = false;
    bool autoConnectionHid = true;
    bool autoConnectionCdc = true;
    bool autoConnectionBluetooth = true;
    std::string selectedBluetoothDevice = "Zelvo Hi-Res Audio";

    bool operator==(const ConnectionModel&) const = default;
};

// The fields a `copyWith` replaces; the absent ones keep their values. Fields
// in the model's order, so that a change reads as designated initialisers:
// copyWith({.generalStatus = WorkState::connected}).
struct ConnectionChange {
    std::optional<WorkState> generalStatus{};
    std::optional<WorkState> statusUsbHid{};
    std::optional<WorkState> statusUsbCdc{};
    std::optional<WorkState> statusBluetooth{};
    std::optional<ExchangeInterface> txInterface{};
    std::optional<ExchangeInterface> rxinterface{};
    std::optional<bool> connectionHid{};
    std::optional<bool> connectionCdc{};
    std::optional<bool> connectionBluetooth{};
    std::optional<bool> manualTxHid{};
    std::optional<bool> manualTxCdc{};
    std::optional<bool> manualTxBluetooth{};
    std::optional<bool> autoConnectionHid{};
    std::optional<bool> autoConnectionCdc{};
    std::optional<bool> autoConnectionBluetooth{};
    std::optional<std::string> selectedBluetoothDevice{};
};

class ConnectionNotifier : public state::StateNotifier<ConnectionModel> {
public:
    ConnectionNotifier() : StateNotifier(ConnectionModel{}) {}

    // Replaces the given fields, makes the result the state (listeners are
    // told) and returns it.
    ConnectionModel copyWith(const ConnectionChange& change);

    // Takes the platform's routing reply: 0 5 t h mh c mc b mb. t names the
    // interface the platform sends on (1 USB CDC, 2 Bluetooth, any other
    // number USB HID); a flag is set only by a word that is exactly "1". A
    // reply of fewer than nine words, or whose t is not a number, changes
    // nothing and answers false.
    bool update(const CommandMsg& msg);

    // Ends a connection: the state becomes disconnected and the routing is
    // forgotten (the auto-connect switches and the chosen Bluetooth device
    // stay) and the section models are reset. Runs on every check that finds
    // no interface connected, also when the state already was disconnected.
    void deviceDisconnected();
};

extern const state::Provider<ConnectionNotifier> connectionState;

// The dispatcher's hand-off of system command 5: the routing reply goes to
// the app-wide connection state.
void setConnectionState(const CommandMsg& msg);

} // namespace zelvo
