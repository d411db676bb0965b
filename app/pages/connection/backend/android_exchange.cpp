/*
 * Gives the client side of the Android exchange service: a channel object that either uses the
 * engine's messenger or one of its own, a provider that hands out the second form by default, and
 * the device-list call. A reply travels from the channel's callback through one of three branches
 * (success, service error, any other failure) into an ExchangeOutcome that is passed to the
 * caller's callback. Reply values are turned into text by textOf, which writes maps and lists
 * element by element.
 */
#include "app/pages/connection/backend/android_exchange.h"

#include "app/components/state/app_ref.h"

#include <charconv>
#include <type_traits>
#include <variant>

namespace zelvo {

namespace {

// Method name sent on the channel for the paired-device list.
constexpr const char* kGetDeviceList = "get_bt_device_list";

// The text form of a reply element, as the service's own language writes it.
std::string textOf(const engine::EncodableValue& value) {
    // Each alternative of the value's variant has its own branch, chosen at compile time; maps and
    // lists call textOf again, so nested values are written at any depth.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // Seventeen significant digits, as "%.17g" in the C locale.
                char text[32];
                const auto end =
                    std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17).ptr;
                std::string s(text, end);
                // "%.17g"-style output drops the point for whole numbers, so 2.0 first comes out
                // as "2" and becomes "2.0"; "1e+20" keeps its exponent, and "nan", "inf" and
                // "-inf" all contain 'n', so none of them gets ".0" added.
                if (s.find_first_of(".eEn") == std::string::npos)
                    s += ".0";
                return s;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, engine::EncodableMap>) {
                // Entries follow the map's own iteration order, giving "{k1: v1, k2: v2}", with no
                // separator before the first entry.
                std::string s = "{";
                for (auto it = v.begin(); it != v.end(); ++it)
                    s += (it == v.begin() ? "" : ", ") + textOf(it->first) + ": " + textOf(it->second);
                return s + "}";
            } else {
                // Every remaining alternative is walked as a sequence; each element is wrapped in
                // an EncodableValue so the same rules apply, giving "[a, b, c]".
                std::string s = "[";
                bool first = true;
                for (const auto& element : v) {
                    s += (first ? "" : ", ") + textOf(engine::EncodableValue(element));
                    first = false;
                }
                return s + "]";
            }
        },
        value.variant());
}

} // namespace

AndroidExchangeChannel::AndroidExchangeChannel(engine::BinaryMessenger* messenger)
    : _channel(messenger, kAndroidExchangeChannel) {}

// _ownMessenger is declared before _channel, so it is built first and the channel gets a live
// pointer; in destruction the channel goes first.
AndroidExchangeChannel::AndroidExchangeChannel()
    : _ownMessenger(std::make_unique<engine::LocalBinaryMessenger>()),
      _channel(_ownMessenger.get(), kAndroidExchangeChannel) {}

// Any code other than these two road failures counts as the service's own answer.
bool AndroidExchangeChannel::isServiceError(const engine::MethodError& error) {
    return error.code != engine::MethodChannel::kMissingHandler &&
           error.code != engine::MethodChannel::kBadReply;
}

// Returns the error's message, a fixed "No implementation found…" text naming the method and
// channel, or an empty string for a success.
std::string AndroidExchangeChannel::failureText(const std::string& method,
                                                const engine::MethodResult& result) {
    if (const auto* error = std::get_if<engine::MethodError>(&result))
        return error->message;
    if (std::holds_alternative<engine::MethodNotImplemented>(result))
        return "No implementation found for method " + method + " on channel " + kAndroidExchangeChannel;
    return {};
}

// The default factory ignores the container and builds the form on an unserved messenger of its
// own.
const state::Provider<AndroidExchangeChannel>
    androidExchangeChannelProvider("androidExchangeChannelProvider", [](state::ProviderContainer&) {
        return std::make_shared<AndroidExchangeChannel>();
    });

// Reaches the channel through the application-wide appRef rather than through a container passed
// in.
void getBluetootDeviceList(ExchangeCallback<std::vector<std::string>> done) {
    appRef.read(androidExchangeChannelProvider)
        .channel()
        .invokeMethod(kGetDeviceList, {}, [done](const engine::MethodResult& result) {
            // Starts with an empty list and no failure, so a success only has to fill the value.
            ExchangeOutcome<std::vector<std::string>> outcome;
            if (const auto* success = std::get_if<engine::MethodSuccess>(&result)) {
                // Each element becomes its text form, so a reply ["A", 3] gives {"A", "3"}; a
                // success whose value is not a list, including an empty value, fails.
                if (success->value.is<engine::EncodableList>()) {
                    for (const auto& element : success->value.as<engine::EncodableList>())
                        outcome.value.push_back(textOf(element));
                } else {
                    outcome.failure = "Expected a list";
                }
            } else if (const auto* error = std::get_if<engine::MethodError>(&result);
                       error && AndroidExchangeChannel::isServiceError(*error)) {
                outcome.failure = "Failed to get list: " + error->message;
            } else {
                // Left here are "not implemented" replies and errors from the road itself; these
                // keep their own text with no prefix.
                outcome.failure = AndroidExchangeChannel::failureText(kGetDeviceList, result);
            }
            done(outcome);
        });
}

} // namespace zelvo
