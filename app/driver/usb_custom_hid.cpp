#include "app/driver/usb_custom_hid.h"

#include "app/components/state/app_ref.h"

#include <memory>

namespace zelvo {

UsbCustomHid::UsbCustomHid() = default;
UsbCustomHid::~UsbCustomHid() = default;

void UsbCustomHid::init() {}
void UsbCustomHid::connectUsb() {}
void UsbCustomHid::disconnectUsb() {}
void UsbCustomHid::stopUsb() {}
void UsbCustomHid::startAutoConnect() {}
void UsbCustomHid::stopAutoConenct() {}
bool UsbCustomHid::autoConnectRunning() const {
    return false;
}

const state::Provider<UsbCustomHid> usbCustomHidProvider("usbCustomHidProvider",
                                                         [](state::ProviderContainer&) {
                                                             return std::make_shared<UsbCustomHid>();
                                                         });

UsbCustomHid& usbHid() {
    return appRef.read(usbCustomHidProvider);
}

} // namespace zelvo
