#pragma once

#include "app/brimlet/usb_backend.h"

#include <functional>
#include <memory>

namespace zelvo {

using UsbBackendFactory = std::function<std::shared_ptr<UsbBackend>()>;

// Sets how the process's one backend is made. The application's composition
// chooses (real devices or the simulated platform) before the link first
// talks USB; once the backend is made the choice stands and this returns
// false. Without a choice the backend is the real devices.
bool setUsbBackendFactory(UsbBackendFactory factory);

// The process's one backend, made on first use: every thread that talks to
// the platform must reach the same devices.
std::shared_ptr<UsbBackend> usbBackend();

} // namespace zelvo
