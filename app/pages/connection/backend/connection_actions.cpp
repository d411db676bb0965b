/*
 * Carries out the connection screen's operations, each reading what it needs from the provider
 * container at the moment it runs. Link control and auto-connect go to the USB HID driver, the
 * preferences and the connection model. Routing changes are sent to the platform as one command
 * built from the current model plus the single change asked for; the model itself is only updated
 * by the platform's reply. The Bluetooth operations call the Android exchange service through
 * callForText, which turns each reply into optional text, and a successful choice is written back
 * into the connection model.
 */
#include "app/pages/connection/backend/connection_actions.h"

#include "app/components/preferences/preferences_provider.h"
#include "app/driver/connection_state.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"

#include <memory>
#include <utility>
#include <variant>

namespace zelvo {

namespace {
// Method names and the argument key used on the Android exchange channel.
constexpr const char* kGetSavedDevice = "get_bt_device";
constexpr const char* kSetDevice = "set_bt_device";
constexpr const char* kSetDeviceArgument = "data";
} // namespace

const state::Provider<InterfaceConnectionNotifier>& connectionProviderFor(ExchangeInterface interface) {
    switch (interface) {
    case ExchangeInterface::usbCdc:
        return usbCdcProvider;
    case ExchangeInterface::bluetoothSpp:
        return bluetoothSppProvider;
    // Reached by usbHid, none and any value outside the listed ones.
    default:
        return usbHidProvider;
    }
}

// Any state other than connected, including one still connecting, leads to a new connection
// attempt.
void ConnectionActions::toggle(ExchangeInterface interface, WorkState current) {
    if (interface != ExchangeInterface::usbHid)
        return;
    UsbCustomHid& link = _container.read(usbCustomHidProvider);
    if (current == WorkState::connected)
        link.disconnectUsb();
    else
        link.connectUsb();
}

void ConnectionActions::setAutomatic(ExchangeInterface interface, bool on) {
    ConnectionChange change;
    // CDC and Bluetooth only change their model flag; neither has a stored preference or a poll to
    // start here.
    switch (interface) {
    case ExchangeInterface::usbHid: {
        _container.read(preferencesProvider).setBool(kAutoConnectUsbHidPreference, on);
        UsbCustomHid& link = _container.read(usbCustomHidProvider);
        if (on)
            link.startAutoConnect();
        else
            link.stopAutoConenct();
        change.autoConnectionHid = on;
        break;
    }
    case ExchangeInterface::usbCdc:
        change.autoConnectionCdc = on;
        break;
    case ExchangeInterface::bluetoothSpp:
        change.autoConnectionBluetooth = on;
        break;
    // Returns before copyWith, so the model is left unchanged.
    case ExchangeInterface::none:
        return;
    }
    // The change carries only the one field set for this interface.
    _container.read(connectionState).copyWith(change);
}

void ConnectionActions::sendInterface(ExchangeInterface interface) {
    // Only the connection state is written, in its rxinterface field; no command goes out.
    _container.read(connectionState).copyWith({.rxinterface = interface});
}

void ConnectionActions::receiveInterface(ExchangeInterface interface) {
    const ConnectionModel& model = _container.read(connectionState).state();
    // The chosen interface fills the send field of the command; the three mirror flags are copied
    // from the model as they stand.
    _routing(interface, model.manualTxHid, model.manualTxCdc, model.manualTxBluetooth);
}

void ConnectionActions::mirrorInterface(ExchangeInterface interface, bool on) {
    // Starts from the model's current mirror flags and replaces only the one for `interface`; for
    // `none` nothing is replaced, but the unchanged routing is still sent again.
    const ConnectionModel& model = _container.read(connectionState).state();
    bool hid = model.manualTxHid;
    bool cdc = model.manualTxCdc;
    bool bluetooth = model.manualTxBluetooth;
    switch (interface) {
    case ExchangeInterface::usbHid:
        hid = on;
        break;
    case ExchangeInterface::usbCdc:
        cdc = on;
        break;
    case ExchangeInterface::bluetoothSpp:
        bluetooth = on;
        break;
    case ExchangeInterface::none:
        break;
    }
    _routing(model.txInterface, hid, cdc, bluetooth);
}

void ConnectionActions::_routing(ExchangeInterface tx, bool hid, bool cdc, bool bluetooth) {
    // Each flag is written as " 1" or " 0", leading space included. For an interface whose enum
    // value is 2, with HID on, CDC off and Bluetooth on, the command is "0 5=2 1 0 1".
    auto bit = [](bool on) { return on ? " 1" : " 0"; };
    const std::string command =
        "0 5=" + std::to_string(static_cast<int>(tx)) + bit(hid) + bit(cdc) + bit(bluetooth);
    // The sender provider yields a callable that is given the finished command text.
    _container.read(deviceCommandSenderProvider)(command);
}

// `method` is captured by value because the reply arrives after this call returns and is still
// needed for the failure text.
void ConnectionActions::callForText(const std::string& method, const engine::EncodableValue& arguments,
                                    ExchangeCallback<std::optional<std::string>> done) {
    _container.read(androidExchangeChannelProvider)
        .channel()
        .invokeMethod(method, arguments, [method, done](const engine::MethodResult& result) {
            ExchangeOutcome<std::optional<std::string>> outcome;
            if (const auto* success = std::get_if<engine::MethodSuccess>(&result)) {
                // A success that is not text (an empty value, for example) still counts as ok,
                // with no value.
                if (success->value.is<std::string>())
                    outcome.value = success->value.as<std::string>();
            } else {
                // Service errors land here as well and keep their own message, with no prefix
                // added.
                outcome.failure = AndroidExchangeChannel::failureText(method, result);
            }
            done(outcome);
        });
}

void ConnectionActions::savedBluetoothDevice(ExchangeCallback<std::optional<std::string>> done) {
    callForText(kGetSavedDevice, {}, std::move(done));
}

void ConnectionActions::selectBluetooth(const std::string& name,
                                        ExchangeCallback<std::optional<std::string>> done) {
    // The reply may come after the state is gone (the application closing).
    std::weak_ptr<ConnectionNotifier> connection = _container.readShared(connectionState);
    // The name goes as the only map entry, under the "data" key.
    engine::EncodableMap arguments{
        {engine::EncodableValue(kSetDeviceArgument), engine::EncodableValue(name)}};
    callForText(kSetDevice, arguments,
                [connection, done](const ExchangeOutcome<std::optional<std::string>>& outcome) {
                    auto notifier = connection.lock();
                    // The model takes the text the service answered, not the name asked for, and
                    // only when the state still exists, the call succeeded and the reply was text.
                    if (notifier && outcome.ok() && outcome.value)
                        notifier->copyWith({.selectedBluetoothDevice = *outcome.value});
                    // An empty callback is allowed here; the model update above happens either
                    // way.
                    if (done)
                        done(outcome);
                });
}

// One ConnectionActions per container, holding a reference to that same container.
const state::Provider<ConnectionActions>
    connectionActionsProvider("connectionActionsProvider", [](state::ProviderContainer& c) {
        return std::make_shared<ConnectionActions>(c);
    });

} // namespace zelvo
