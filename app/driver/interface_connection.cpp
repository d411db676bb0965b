/*
 * Keeps one state model per link interface (USB HID, USB CDC, Bluetooth SPP) and folds their
 * overall states into the connection state. Each change goes through _copyWith, which copies the
 * current model, overwrites only the fields a Change sets and publishes the result once. Setting
 * an overall status reruns generalConnectionCheck. That check reads all three interfaces and picks
 * the one in use, and on a new connection it resets the section models and sends the opening
 * requests.
 */
#include "app/driver/interface_connection.h"

#include "app/components/state/app_ref.h"
#include "app/components/state/copy_with.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"

#include <array>
#include <memory>

namespace zelvo {

namespace {

// The first requests of a new connection: device information, then general.
constexpr const char* kGeneralRequest = "1 4";

// All three notifiers take the sender read from the container, so replacing
// deviceCommandSenderProvider also changes what the connection check sends.
std::shared_ptr<InterfaceConnectionNotifier> makeInterface(state::ProviderContainer& c) {
    return std::make_shared<InterfaceConnectionNotifier>(c.read(deviceCommandSenderProvider));
}

} // namespace

// Fields the change leaves empty keep their current values. A single setState per call means
// listeners see one update even when several fields change.
InterfaceConnectionModel InterfaceConnectionNotifier::_copyWith(const Change& change) {
    InterfaceConnectionModel next = state();
    state::takeChange(next.status, change.status);
    state::takeChange(next.statusIn, change.statusIn);
    state::takeChange(next.statusOut, change.statusOut);
    state::takeChange(next.succesIn, change.succesIn);
    state::takeChange(next.succesOut, change.succesOut);
    state::takeChange(next.errorIn, change.errorIn);
    state::takeChange(next.errorOut, change.errorOut);
    setState(next);
    return next;
}

void InterfaceConnectionNotifier::setStatus(WorkState status) {
    _copyWith({.status = status});
    // The check runs after the new status is stored, because it reads the interfaces' states back
    // through appRef and must see this one's new value.
    generalConnectionCheck(_send);
}

void InterfaceConnectionNotifier::incrementSuccesIn() {
    _copyWith({.succesIn = state().succesIn + 1});
}

void InterfaceConnectionNotifier::incrementSuccesOut() {
    _copyWith({.succesOut = state().succesOut + 1});
}

void InterfaceConnectionNotifier::incrementErrorIn() {
    _copyWith({.errorIn = state().errorIn + 1});
}

void InterfaceConnectionNotifier::incrementErrorOut() {
    _copyWith({.errorOut = state().errorOut + 1});
}

void InterfaceConnectionNotifier::addCounts(const InterfaceConnectionModel& counts) {
    if (!counts.succesIn && !counts.succesOut && !counts.errorIn && !counts.errorOut)
        return;
    const InterfaceConnectionModel& now = state();
    // Each counter adds the batch to its current value in one change: succesIn 10 plus a batch
    // with succesIn 3 gives 13.
    _copyWith({.succesIn = now.succesIn + counts.succesIn,
               .succesOut = now.succesOut + counts.succesOut,
               .errorIn = now.errorIn + counts.errorIn,
               .errorOut = now.errorOut + counts.errorOut});
}

const state::Provider<InterfaceConnectionNotifier> usbHidProvider("usbHidProvider", makeInterface);
const state::Provider<InterfaceConnectionNotifier> usbCdcProvider("usbCdcProvider", makeInterface);
const state::Provider<InterfaceConnectionNotifier> bluetoothSppProvider("bluetoothSppProvider",
                                                                        makeInterface);

void InterfaceConnectionInfo::setConnectionInfo(InterfaceState figure, WorkState workState) const {
    InterfaceConnectionNotifier& notifier = appRef.read(_provider);
    switch (figure) {
    case InterfaceState::status:
        notifier.setStatus(workState);
        break;
    case InterfaceState::statusIn:
        // Side states are set through the friend access to _copyWith and run no connection check.
        // The counters below ignore workState.
        notifier._copyWith({.statusIn = workState});
        break;
    case InterfaceState::statusOut:
        notifier._copyWith({.statusOut = workState});
        break;
    case InterfaceState::succesIn:
        notifier.incrementSuccesIn();
        break;
    case InterfaceState::succesOut:
        notifier.incrementSuccesOut();
        break;
    case InterfaceState::errorIn:
        notifier.incrementErrorIn();
        break;
    case InterfaceState::errorOut:
        notifier.incrementErrorOut();
        break;
    }
}

const InterfaceConnectionInfo usbHidConnectionInfo(usbHidProvider);

void generalConnectionCheck(const DeviceCommandSender& send) {
    const WorkState hid = appRef.read(usbHidProvider).state().status;
    const WorkState cdc = appRef.read(usbCdcProvider).state().status;
    const WorkState bluetooth = appRef.read(bluetoothSppProvider).state().status;
    ConnectionNotifier& connection = appRef.read(connectionState);

    const std::array<std::pair<ExchangeInterface, WorkState>, 3> interfaces = {{
        {ExchangeInterface::usbHid, hid},
        {ExchangeInterface::usbCdc, cdc},
        {ExchangeInterface::bluetoothSpp, bluetooth},
    }};
    // The first connected entry wins: with USB HID not connected and both CDC and SPP connected,
    // USB CDC is in use.
    std::optional<ExchangeInterface> inUse;
    for (const auto& [interface, status] : interfaces) {
        if (status == WorkState::connected) {
            inUse = interface;
            break;
        }
    }
    if (!inUse) {
        connection.deviceDisconnected();
        return;
    }
    // Only the step from not connected to connected resets the models and sends the two requests,
    // in that order. Later status changes while connected send nothing.
    if (connection.state().generalStatus != WorkState::connected) {
        distributor().setDefault();
        send(kDeviceInformationRequest);
        send(kGeneralRequest);
    }
    // The three interface states are copied on every check, so the connection model follows each
    // change even when the interface in use stays the same.
    connection.copyWith({
        .generalStatus = WorkState::connected,
        .statusUsbHid = hid,
        .statusUsbCdc = cdc,
        .statusBluetooth = bluetooth,
        .txInterface = *inUse,
        .rxinterface = *inUse,
    });
}

} // namespace zelvo
