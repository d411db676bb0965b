#pragma once

#include "app/components/state/provider.h"
#include "app/engine/binary_messenger.h"
#include "app/engine/method_channel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// The native exchange service of the tool's Android form: paired Bluetooth
// devices and the saved choice. Only the client side lives here; on the
// desktop nobody serves the channel and every call fails.
inline constexpr const char* kAndroidExchangeChannel = "zelvo.exchange.android";

// The outcome of one call: a value, or the text of the failure.
template <class T> struct ExchangeOutcome {
    T value{};
    std::optional<std::string> failure;
    bool ok() const { return !failure; }
};

template <class T> using ExchangeCallback = std::function<void(const ExchangeOutcome<T>&)>;

class AndroidExchangeChannel {
public:
    // On the engine's messenger; start-up overrides the provider with this.
    explicit AndroidExchangeChannel(engine::BinaryMessenger* messenger);
    // On a messenger of its own that nobody serves.
    AndroidExchangeChannel();

    engine::MethodChannel& channel() { return _channel; }

    // True when the service itself answered with an error, as opposed to a
    // failure of the road to it (no service, an unreadable reply).
    static bool isServiceError(const engine::MethodError& error);
    // The text of a call that did not succeed.
    static std::string failureText(const std::string& method, const engine::MethodResult& result);

private:
    std::unique_ptr<engine::LocalBinaryMessenger> _ownMessenger;
    engine::MethodChannel _channel;
};

extern const state::Provider<AndroidExchangeChannel> androidExchangeChannelProvider;

// The paired devices' names: "get_bt_device_list", whose list reply gives the
// text form of each element in order. Any other reply fails with "Expected a
// list", an error reply of the service with "Failed to get list: " and its
// message; any other failure (no service) is passed on as it is.
void getBluetootDeviceList(ExchangeCallback<std::vector<std::string>> done);

} // namespace zelvo
