#pragma once

#include "app/brimlet/usb_backend.h"
#include "sim/simulated_platform.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelvo::sim {

struct SimulatedBackendOptions {
    // The platforms attached from the start, listed in this order.
    std::vector<SimulatedPlatformSetup> platforms = {SimulatedPlatformSetup{}};
    // Empty: no exchange log.
    std::string logPath;
};

// The USB seam with simulated platforms in place of devices. The device list
// shows every plugged platform with its descriptors; transfers reach the
// platform's device side. Safe from any thread.
class SimulatedBackend : public UsbBackend {
public:
    explicit SimulatedBackend(SimulatedBackendOptions options = {});

    SimulatedPlatform& platform(size_t index = 0) const;
    SimulatedPlatform& addPlatform(SimulatedPlatformSetup setup);
    size_t platformCount() const;
    // Inits not yet undone, and handles open: both 0 once every user is done.
    int initCount() const { return _initCount; }
    int openHandleCount() const { return *_openHandles; }

    int init() override;
    void exit() override;
    UsbResult<std::vector<UsbDevice>> deviceList() override;
    UsbResult<std::unique_ptr<UsbDeviceHandle>> open(const UsbDeviceLocation& location) override;

private:
    static constexpr int kBus = 1;

    std::shared_ptr<SimExchangeLog> _log;
    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<SimulatedPlatform>> _platforms;
    int _nextAddress = 1;
    std::atomic<int> _initCount = 0;
    std::shared_ptr<std::atomic<int>> _openHandles = std::make_shared<std::atomic<int>>(0);
};

} // namespace zelvo::sim
