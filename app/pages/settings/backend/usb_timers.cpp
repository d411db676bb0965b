#include "app/pages/settings/backend/usb_timers.h"

#include <utility>

namespace zelvo {

UsbTimers::UsbTimers(DeviceCommandSender sender) : StateNotifier({}), _sender(std::move(sender)) {}

void UsbTimers::receive(const CommandMsg&) {}

void UsbTimers::reset() {}

const state::Provider<UsbTimers> usbTimersProvider("usbTimersProvider", [](state::ProviderContainer& c) {
    return std::make_shared<UsbTimers>(c.read(deviceCommandSenderProvider));
});

} // namespace zelvo
