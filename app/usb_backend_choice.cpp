/*
 * Picks the USB backend from environment variables: the libusb backend by default, or a simulated
 * platform shaped by the product, bootloader and update-fault variables. The variables are read
 * again on each call, so a changed environment changes the next choice.
 */
#include "app/usb_backend_choice.h"

#include "app/brimlet/libusb_backend.h"
#include "sim/features/device_information.h"
#include "sim/features/q40_update.h"
#include "sim/simulated_backend.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelvo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as an empty string, so it never matches "1" or "6".
    return value ? value : "";
}

} // namespace

bool simulatorSelected() {
    return environment(kSimulatorVariable) == "1";
}

std::shared_ptr<UsbBackend> createUsbBackend() {
    if (simulatorSelected()) {
        sim::SimulatedBackendOptions options;
        options.logPath = environment(kSimulatorLogVariable);
        if (environment(kSimulatorProductVariable) == "6")
            options.platforms.front().productId = 6;
        auto backend = std::make_shared<sim::SimulatedBackend>(std::move(options));
        if (environment(kSimulatorNewerBootloaderVariable) == "1")
            backend->platform().inspect<sim::SimDeviceInformation>(
                [](sim::SimDeviceInformation& information) { information.offerNewerBootloader(); });
        if (const std::string fault = environment(kSimulatorQ40FaultVariable); !fault.empty()) {
            bool known = false;
            backend->platform().inspect<sim::SimQ40Update>(
                [&](sim::SimQ40Update& update) { known = sim::switchQ40DemoFault(update, fault); });
            // An unrecognised fault name is only reported on stderr; the simulated backend is
            // still returned without that fault.
            if (!known)
                std::fprintf(stderr, "zelvo: неизвестная неисправность %s: %s\n", kSimulatorQ40FaultVariable,
                             fault.c_str());
        }
        return backend;
    }
    return std::make_shared<LibusbBackend>();
}

} // namespace zelvo
