#include "app/usb_backend_choice.h"

#include "app/brimlet/libusb_backend.h"
#include "sim/simulated_backend.h"

#include <cstdlib>
#include <string>

namespace zelvo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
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
        return std::make_shared<sim::SimulatedBackend>(std::move(options));
    }
    return std::make_shared<LibusbBackend>();
}

} // namespace zelvo
