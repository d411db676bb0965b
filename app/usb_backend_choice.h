#pragma once

#include "app/brimlet/usb_backend.h"

#include <memory>

namespace zelvo {

// Environment that attaches the simulated platform instead of USB devices
// ("1"), and the file to which it appends every message that crosses it.
inline constexpr const char* kSimulatorVariable = "ZELVO_SIMULATOR";
inline constexpr const char* kSimulatorLogVariable = "ZELVO_SIMULATOR_LOG";
// A fault of the simulated newer model's update to show: "rollback" or
// "stage-error".
inline constexpr const char* kSimulatorQ40FaultVariable = "ZELVO_SIMULATOR_Q40_FAULT";
// The simulated platform's product: "6" for the older line, otherwise the
// newer model (9).
inline constexpr const char* kSimulatorProductVariable = "ZELVO_SIMULATOR_PRODUCT";
// "1": the simulated platform offers a bootloader newer than its own, so that
// the bootloader update can be seen.
inline constexpr const char* kSimulatorNewerBootloaderVariable = "ZELVO_SIMULATOR_NEWER_BOOTLOADER";

// True when the environment asks for the simulated platform.
bool simulatorSelected();

// A new backend chosen by the environment: the application's composition
// hands it to `setUsbBackendFactory`.
std::shared_ptr<UsbBackend> createUsbBackend();

} // namespace zelvo
