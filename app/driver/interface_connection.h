#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/transmitter.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace zelvo {

// Asks the platform for its device information (versions, release, USB audio,
// DAC, offered bootloader): the first request of a new connection, and the
// one to send again when a step of the tool has changed what it reports.
inline constexpr std::string_view kDeviceInformationRequest = "0 3";

// The state of one interface of the tool's own link (USB HID, USB CDC,
// Bluetooth SPP) and its packet counters. The counters only grow during the
// run.
struct InterfaceConnectionModel {
    // Overall state; for USB HID `connected` when both workers are.
    WorkState status = WorkState::notInitialized;
    WorkState statusIn = WorkState::notInitialized;  // receiving side (reader)
    WorkState statusOut = WorkState::notInitialized; // sending side (writer)
    int64_t succesIn = 0;                            // messages received and delivered
    int64_t succesOut = 0;                           // reports written
    int64_t errorIn = 0;                             // read failures other than time-outs
    int64_t errorOut = 0;                            // messages that could not be written

    bool operator==(const InterfaceConnectionModel&) const = default;
};

class InterfaceConnectionInfo;

class InterfaceConnectionNotifier : public state::StateNotifier<InterfaceConnectionModel> {
public:
    // `send` carries the first requests of a new connection.
    explicit InterfaceConnectionNotifier(DeviceCommandSender send)
        : StateNotifier(InterfaceConnectionModel{}), _send(std::move(send)) {}

    // Sets the overall state, then derives the connection state from all
    // interfaces (`generalConnectionCheck`). Setting `statusIn` or
    // `statusOut` runs no check.
    void setStatus(WorkState status);
    void incrementSuccesIn();
    void incrementSuccesOut();
    void incrementErrorIn();
    void incrementErrorOut();
    // Adds to the four counters at once: one change for a whole batch.
    void addCounts(const InterfaceConnectionModel& counts);

private:
    friend class InterfaceConnectionInfo;

    struct Change {
        std::optional<WorkState> status{};
        std::optional<WorkState> statusIn{};
        std::optional<WorkState> statusOut{};
        std::optional<int64_t> succesIn{};
        std::optional<int64_t> succesOut{};
        std::optional<int64_t> errorIn{};
        std::optional<int64_t> errorOut{};
    };
    InterfaceConnectionModel _copyWith(const Change& change);

    DeviceCommandSender _send;
};

extern const state::Provider<InterfaceConnectionNotifier> usbHidProvider;
extern const state::Provider<InterfaceConnectionNotifier> usbCdcProvider;
extern const state::Provider<InterfaceConnectionNotifier> bluetoothSppProvider;

// The link's road to one interface's figures, through `appRef`.
class InterfaceConnectionInfo {
public:
    explicit constexpr InterfaceConnectionInfo(const state::Provider<InterfaceConnectionNotifier>& provider)
        : _provider(provider) {}

    // `status` sets the overall state (and runs the check), `statusIn` and
    // `statusOut` set that side's state to `workState`; a counter adds one.
    void setConnectionInfo(InterfaceState figure, WorkState workState = WorkState::notInitialized) const;

private:
    const state::Provider<InterfaceConnectionNotifier>& _provider;
};

// The USB HID link's figures.
extern const InterfaceConnectionInfo usbHidConnectionInfo;

// Derives the connection state from the three interfaces. None connected: the
// connection ends (`ConnectionNotifier::deviceDisconnected`). Otherwise the
// first connected one, in the order USB HID, USB CDC, Bluetooth SPP, is the
// interface in use in both directions; when the state was not connected yet,
// the section models are reset and "0 3" (device information) and "1 4" go
// out through `send` first.
void generalConnectionCheck(const DeviceCommandSender& send);

} // namespace zelvo
