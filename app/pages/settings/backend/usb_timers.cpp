/*
 * Keeps the USB port timer delays as a map from timer type to milliseconds. The map is filled by
 * setMilliseconds and by timer replies, and is emptied by reset. Requests and new values go out
 * through the container's command sender.
 */
#include "app/pages/settings/backend/usb_timers.h"

#include <string>
#include <utility>

namespace zelvo {

namespace {

constexpr int64_t kGeneralSection = 1;
constexpr int64_t kTimerCommand = 10;
// "1 10 0 t ms"
constexpr size_t kReplyWords = 5;
constexpr size_t kKindWord = 2, kTypeWord = 3, kDelayWord = 4;

} // namespace

UsbTimers::UsbTimers(DeviceCommandSender sender) : StateNotifier({}), _sender(std::move(sender)) {}

void UsbTimers::request(int type) {
    if (isTimerType(type))
        _sender("1 10 " + std::to_string(type));
}

// The stored delay changes before the command is sent, without waiting for a reply; a later reply
// overwrites it with the platform's value.
void UsbTimers::setMilliseconds(int type, int64_t milliseconds) {
    if (!isTimerType(type) || milliseconds < 0 || milliseconds > kMaxSetMilliseconds)
        return;
    modify([&](std::map<int, int64_t>& timers) { timers[type] = milliseconds; });
    _sender("1 10=" + std::to_string(type) + " " + std::to_string(milliseconds));
}

void UsbTimers::receive(const CommandMsg& msg) {
    // Only section 1, command 10, with at least five words and a kind word of exactly "0", is
    // accepted. The delay may exceed 30000 but not kMaxReportedMilliseconds.
    if (msg.section != kGeneralSection || msg.command != kTimerCommand || msg.split.size() < kReplyWords ||
        msg.split[kKindWord] != "0")
        return;
    const auto type = msg.intAt(kTypeWord);
    const auto delay = msg.intAt(kDelayWord);
    if (!type || !isTimerType(*type) || !delay || *delay < 0 || *delay > kMaxReportedMilliseconds)
        return;
    modify([&](std::map<int, int64_t>& timers) { timers[static_cast<int>(*type)] = *delay; });
}

void UsbTimers::reset() {
    setState({});
}

const state::Provider<UsbTimers> usbTimersProvider("usbTimersProvider", [](state::ProviderContainer& c) {
    return std::make_shared<UsbTimers>(c.read(deviceCommandSenderProvider));
});

} // namespace zelvo
