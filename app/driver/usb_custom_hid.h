#pragma once

#include "app/components/state/provider.h"

namespace zelvo {

// The USB HID link to the platform. UI thread only.
class UsbCustomHid {
public:
    UsbCustomHid();
    virtual ~UsbCustomHid();
    UsbCustomHid(const UsbCustomHid&) = delete;
    UsbCustomHid& operator=(const UsbCustomHid&) = delete;

    // Starts the reader, then the writer, each unless it runs or is starting.
    virtual void init();
    // The user's connect: starts the link when a platform is attached, else
    // sets the USB HID state to `notFound`.
    virtual void connectUsb();
    // The user's disconnect: tells the platform ("0 17 0"), then stops both
    // workers a second later.
    virtual void disconnectUsb();
    // Asks both workers to stop.
    virtual void stopUsb();
    // The auto-connect poll.
    virtual void startAutoConnect();
    virtual void stopAutoConenct();
    virtual bool autoConnectRunning() const;
};

// The one link of the application, made on first use.
extern const state::Provider<UsbCustomHid> usbCustomHidProvider;
UsbCustomHid& usbHid();

} // namespace zelvo
