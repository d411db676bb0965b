#pragma once

#include "app/components/state/provider.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/interface_connection.h"
#include "app/pages/connection/backend/android_exchange.h"

#include <array>
#include <optional>
#include <string>

namespace zelvo {

// Whether the USB HID link connects by itself when a platform is plugged in;
// read at start-up, written by `ConnectionActions::setAutomatic`.
inline constexpr const char* kAutoConnectUsbHidPreference = "windowsAutoConnectUsbHid";

// The selectable interfaces in screen order.
inline constexpr std::array<ExchangeInterface, 3> connectionInterfaces = {
    ExchangeInterface::usbHid, ExchangeInterface::usbCdc, ExchangeInterface::bluetoothSpp};

// The provider of an interface's figures; USB HID for `none`.
const state::Provider<InterfaceConnectionNotifier>& connectionProviderFor(ExchangeInterface interface);

// What the user can do to the link from the connection screen. Holds no state:
// every operation reads the connection state when it runs.
class ConnectionActions {
public:
    explicit ConnectionActions(state::ProviderContainer& container) : _container(container) {}

    // USB HID only: disconnects when `current` is `connected`, else starts a
    // connection attempt; neither is waited for. Other interfaces: nothing.
    void toggle(ExchangeInterface interface, WorkState current);
    // Switches auto-connect of the interface. For USB HID the choice is stored
    // first and the poll started or stopped; a store that fails throws before
    // the poll or the model changes.
    void setAutomatic(ExchangeInterface interface, bool on);
    // The interface the tool sends on; nothing is sent to the platform.
    void sendInterface(ExchangeInterface interface);
    // Asks the platform to send on `interface`, keeping its mirrors.
    void receiveInterface(ExchangeInterface interface);
    // Asks the platform to mirror on `interface` (or to stop), keeping the
    // interface it sends on.
    void mirrorInterface(ExchangeInterface interface, bool on);

    // The saved Bluetooth device of the exchange service: its text reply, or
    // nothing.
    void savedBluetoothDevice(ExchangeCallback<std::optional<std::string>> done);
    // Chooses a Bluetooth device; a text reply becomes the chosen device.
    void selectBluetooth(const std::string& name, ExchangeCallback<std::optional<std::string>> done);

private:
    // Sends the routing command "0 5=t h c b". The model changes only when the
    // platform answers with its routing reply.
    void _routing(ExchangeInterface tx, bool hid, bool cdc, bool bluetooth);
    void callForText(const std::string& method, const engine::EncodableValue& arguments,
                     ExchangeCallback<std::optional<std::string>> done);

    state::ProviderContainer& _container;
};

extern const state::Provider<ConnectionActions> connectionActionsProvider;

} // namespace zelvo
