#pragma once

#include "app/brimlet/usb_backend.h"

#include <mutex>

namespace zelvo {

// Real devices through libusb's default context (libusb counts its inits).
// Opening a device asks the system to set its kernel driver aside while an
// interface is claimed and to give it back on release, so the HID driver that
// holds every HID interface does not block the claim.
class LibusbBackend : public UsbBackend {
public:
    int init() override;
    void exit() override;
    UsbResult<std::vector<UsbDevice>> deviceList() override;
    UsbResult<std::unique_ptr<UsbDeviceHandle>> open(const UsbDeviceLocation& location) override;
    std::string describeError(int code) const override;

private:
    // libusb must not be asked for devices without a context: such a call
    // fails here instead of crashing inside the library.
    bool initialised() const;

    mutable std::mutex _mutex;
    int _initCount = 0;
};

} // namespace zelvo
