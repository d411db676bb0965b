#pragma once

#include "app/brimlet/usb_backend.h"

#include <memory>

namespace zelvo {

// Environment that attaches the simulated platform instead of USB devices
// ("1"), and the file to which it appends every message that crosses it.
inline constexpr const char* kSimulatorVariable = "ZELVO_SIMULATOR";
inline constexpr const char* kSimulatorLogVariable = "ZELVO_SIMULATOR_LOG";

// A new backend chosen by the environment.
std::shared_ptr<UsbBackend> createUsbBackend();

// The process's one backend, made by `createUsbBackend` on first use: every
// thread that talks to the platform must reach the same devices.
std::shared_ptr<UsbBackend> usbBackend();

} // namespace zelvo
