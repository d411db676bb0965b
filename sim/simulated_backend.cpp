/*
 * Implements the USB backend over SimulatedPlatform objects. The backend keeps its platforms under
 * a mutex, counts init and exit like a library reference count, and lists only plugged platforms.
 * open hands out a SimulatedHandle that shares the platform and a counter of open handles. The
 * handle binds to the platform's session when it opens, so after a restart, unplug or
 * re-enumeration its claims and transfers fail with noDevice; destroying it releases its claims.
 */
#include "sim/simulated_backend.h"

#include <algorithm>
#include <stdexcept>

namespace zelvo::sim {

namespace {

class SimulatedHandle : public UsbDeviceHandle {
public:
    // _platform is initialised before _session by declaration order; session() first applies a
    // replug whose time has come.
    SimulatedHandle(std::shared_ptr<SimulatedPlatform> platform, std::shared_ptr<std::atomic<int>> openCount)
        : _platform(std::move(platform)), _session(_platform->session()), _openCount(std::move(openCount)) {
        ++*_openCount;
    }

    // Releases only this handle's interface claims and lowers the open count, so openHandleCount
    // returns to zero once every handle is gone.
    ~SimulatedHandle() override {
        _platform->releaseClaims(this);
        --*_openCount;
    }

    UsbResult<UsbConfiguration> configDescriptor(int index) override {
        // The simulated platform has configuration index 0 only.
        if (index != 0)
            return {usbCode(UsbError::notFound), {}};
        return {0, _platform->configuration()};
    }

    int claimInterface(int interfaceNumber) override {
        return _platform->claim(_session, this, interfaceNumber);
    }

    int transfer(uint8_t endpointAddress, uint8_t* data, int length, int& transferred,
                 std::chrono::milliseconds timeout) override {
        transferred = 0;
        // The configuration is read anew on every transfer, so after a switch to a bootloader the
        // application's 0x82 endpoint gives an I/O error.
        if (!hasEndpoint(endpointAddress))
            return usbCode(UsbError::io);
        // The direction bit of the endpoint address chooses between a read and a write.
        if (endpointAddress & kUsbDirectionIn)
            return _platform->giveInputReport(_session, data, length, transferred, timeout);
        int rc = _platform->takeOutputReport(
            _session, std::span<const uint8_t>(data, static_cast<size_t>(length)), timeout);
        // A write takes the whole report or fails: transferred is the full length only on success.
        if (rc == 0)
            transferred = length;
        return rc;
    }

private:
    bool hasEndpoint(uint8_t address) const {
        return std::ranges::any_of(_platform->configuration().interfaces, [&](const UsbInterface& iface) {
            return std::ranges::any_of(iface.endpoints,
                                       [&](const UsbEndpoint& e) { return e.address() == address; });
        });
    }

    // Shared with the backend, so the platform stays alive for as long as the handle does.
    std::shared_ptr<SimulatedPlatform> _platform;
    uint64_t _session;
    std::shared_ptr<std::atomic<int>> _openCount;
};

} // namespace

SimulatedBackend::SimulatedBackend(SimulatedBackendOptions options) {
    // One log is shared by every platform of this backend.
    if (!options.logPath.empty())
        _log = std::make_shared<SimExchangeLog>(options.logPath);
    for (SimulatedPlatformSetup& setup : options.platforms)
        addPlatform(std::move(setup));
}

// The vector holds shared pointers, so the returned reference stays put when later platforms are
// added.
SimulatedPlatform& SimulatedBackend::platform(size_t index) const {
    std::lock_guard lock(_mutex);
    if (index >= _platforms.size())
        throw std::out_of_range("no simulated platform with that index");
    return *_platforms[index];
}

SimulatedPlatform& SimulatedBackend::addPlatform(SimulatedPlatformSetup setup) {
    std::lock_guard lock(_mutex);
    // A setup without a location gets the next address on bus 1: the first such platform is at
    // 1-1, the next at 1-2; a given location leaves the counter alone.
    if (setup.location == UsbDeviceLocation{})
        setup.location = {kBus, _nextAddress++};
    _platforms.push_back(std::make_shared<SimulatedPlatform>(std::move(setup), _log));
    return *_platforms.back();
}

size_t SimulatedBackend::platformCount() const {
    std::lock_guard lock(_mutex);
    return _platforms.size();
}

int SimulatedBackend::init() {
    // Init always succeeds; each call counts until an exit undoes it.
    ++_initCount;
    return 0;
}

void SimulatedBackend::exit() {
    int count = _initCount.load();
    // The compare-exchange loop lowers the count but never below zero, so an unmatched exit has no
    // effect.
    while (count > 0 && !_initCount.compare_exchange_weak(count, count - 1)) {
    }
}

UsbResult<std::vector<UsbDevice>> SimulatedBackend::deviceList() {
    // As with libusb, the list and opening need an initialised library.
    if (_initCount == 0)
        return {usbCode(UsbError::other), {}};
    std::lock_guard lock(_mutex);
    std::vector<UsbDevice> devices;
    for (const auto& platform : _platforms) {
        if (!platform->isPlugged())
            continue;
        const SimulatedPlatformSetup& setup = platform->setup();
        // The product id comes from the platform, not the setup, so it follows a re-enumeration.
        devices.push_back({std::to_string(setup.location.address), setup.vendorId, platform->productId(), 1,
                           setup.location});
    }
    return {0, std::move(devices)};
}

UsbResult<std::unique_ptr<UsbDeviceHandle>> SimulatedBackend::open(const UsbDeviceLocation& location) {
    if (_initCount == 0)
        return {usbCode(UsbError::other), nullptr};
    std::lock_guard lock(_mutex);
    for (const auto& platform : _platforms) {
        // A platform at that location that is unplugged gives noDevice, the same as no platform
        // there.
        if (platform->setup().location == location && platform->isPlugged())
            return {0, std::make_unique<SimulatedHandle>(platform, _openHandles)};
    }
    return {usbCode(UsbError::noDevice), nullptr};
}

} // namespace zelvo::sim
