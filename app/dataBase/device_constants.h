#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo {

// States of the link and of jobs. The order fixes the indices, which the
// platform sends for some of them.
enum class WorkState : uint8_t {
    notInitialized,
    connected,
    connecting,
    disconnected,
    disconnecting,
    notFound,
    available,
    notAvailable,
    ok,
    error,
    enable,
    disable,
    changed,
    noPermission,
    notSupported,
    complete,
    notComplete,
    bluetoothOff,
};

inline constexpr int kWorkStateCount = 18;

std::string_view workStateLabel(WorkState state);
// The value with the given index, or nothing outside 0..17.
std::optional<WorkState> workStateFromIndex(int64_t index);

// The interfaces over which the tool and the platform exchange messages. The
// index is what routing commands carry; `none` travels as 6.
enum class ExchangeInterface : uint8_t {
    usbHid = 0,
    usbCdc = 1,
    bluetoothSpp = 2,
    none = 6,
};

std::string_view exchangeInterfaceLabel(ExchangeInterface i);
// The name the screens give an interface ("USB HID"); empty for `none`.
std::string_view exchangeInterfaceTitle(ExchangeInterface i);
std::optional<ExchangeInterface> exchangeInterfaceFromIndex(int64_t index);

enum class ExchangeDirection : uint8_t {
    accepted, // the message came from the platform
    send,     // the tool sent it
};

// Which figure of an interface's connection record an update concerns.
enum class InterfaceState : uint8_t {
    status,
    statusIn,
    statusOut,
    succesIn,
    succesOut,
    errorIn,
    errorOut,
};

} // namespace zelvo
