/*
 * Wraps the shared USB backend for one user. It counts that user's backend inits, holds at most
 * one open device handle and runs transfers on it. One mutex guards the handle and the count. Each
 * transfer copies the shared handle under the lock and then works without the lock, so a
 * concurrent closeDevice only drops this object's reference while the transfer keeps the handle
 * alive. Handles come from the backend's openShared, so instances that open the same location hold
 * the same handle.
 */
#include "app/brimlet/brimlet.h"

#include "app/brimlet/usb_backend_factory.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace zelvo {

Brimlet::Brimlet() : Brimlet(usbBackend()) {}

Brimlet::Brimlet(std::shared_ptr<UsbBackend> backend) : _backend(std::move(backend)) {}

// The device is closed first. Then each init this instance made is matched with one backend exit,
// which leaves the backend's count as this instance found it.
Brimlet::~Brimlet() {
    closeDevice();
    std::lock_guard lock(_mutex);
    for (; _initCount > 0; --_initCount)
        _backend->exit();
}

bool Brimlet::init() {
    // The count rises only after the backend reports success, so a failed init is never paired
    // with an exit.
    if (_backend->init() != 0)
        return false;
    std::lock_guard lock(_mutex);
    ++_initCount;
    return true;
}

void Brimlet::exit() {
    std::lock_guard lock(_mutex);
    // An exit without its init would end another user's session.
    if (_initCount == 0)
        return;
    --_initCount;
    _backend->exit();
}

std::vector<UsbDevice> Brimlet::getDeviceList() {
    auto list = _backend->deviceList();
    return list.ok() ? std::move(list.value) : std::vector<UsbDevice>{};
}

bool Brimlet::openDevice(const UsbDevice& device) {
    auto opened = _backend->openShared(device.location);
    if (!opened.ok())
        return false;
    // This is declared before the lock guard, so the displaced handle is destroyed after the mutex
    // is released; closing the previous device never runs under the lock.
    SharedUsbDeviceHandle previous;
    std::lock_guard lock(_mutex);
    previous = std::exchange(_device, std::move(opened.value));
    return true;
}

void Brimlet::closeDevice() {
    SharedUsbDeviceHandle released;
    {
        std::lock_guard lock(_mutex);
        released = std::move(_device);
        _device.reset();
    }
    // The handle closes here, outside the lock, when this was its last user.
}

bool Brimlet::isOpen() const {
    std::lock_guard lock(_mutex);
    return _device != nullptr;
}

SharedUsbDeviceHandle Brimlet::device(const char* operation) const {
    std::lock_guard lock(_mutex);
    if (!_device)
        throw BrimletError(std::string(operation) + " error: no device handle", kNoDeviceHandle);
    return _device;
}

UsbConfiguration Brimlet::getConfiguration() {
    SharedUsbDeviceHandle handle = device("getConfigDesc");
    auto config = handle->configDescriptor(0);
    if (!config.ok())
        throw BrimletError("getConfigDesc error: " + describeError(config.error), config.error);
    return std::move(config.value);
}

bool Brimlet::claimInterface(const UsbInterface& iface) {
    SharedUsbDeviceHandle handle;
    {
        std::lock_guard lock(_mutex);
        handle = _device;
    }
    return handle && handle->claimInterface(iface.id) == 0;
}

std::vector<uint8_t> Brimlet::bulkTransferIn(const UsbEndpoint& endpoint, int maxLength,
                                             std::chrono::milliseconds timeout) {
    // A negative maxLength gives an empty buffer. The buffer is then shrunk to the number of bytes
    // actually read.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(maxLength, 0)), 0);
    buffer.resize(bulkTransferIn(endpoint, buffer, timeout));
    return buffer;
}

size_t Brimlet::bulkTransferIn(const UsbEndpoint& endpoint, std::span<uint8_t> buffer,
                               std::chrono::milliseconds timeout) {
    SharedUsbDeviceHandle handle = device("bulkTransferIn");
    // The backend takes an int, so a span longer than INT_MAX bytes is read only up to INT_MAX.
    const int length = static_cast<int>(std::min<size_t>(buffer.size(), std::numeric_limits<int>::max()));
    int transferred = 0;
    int rc = handle->transfer(endpoint.address(), buffer.data(), length, transferred, timeout);
    if (rc != 0)
        throw BrimletError("bulkTransferIn error: " + describeError(rc), rc);
    return static_cast<size_t>(std::clamp(transferred, 0, length));
}

int Brimlet::bulkTransferOut(const UsbEndpoint& endpoint, std::span<const uint8_t> data,
                             std::chrono::milliseconds timeout) {
    SharedUsbDeviceHandle handle = device("bulkTransferOut");
    int transferred = 0;
    // The transfer takes one buffer for both directions; an outgoing one is
    // only read.
    int rc = handle->transfer(endpoint.address(), const_cast<uint8_t*>(data.data()),
                              static_cast<int>(data.size()), transferred, timeout);
    if (rc != 0) {
        std::printf("bulkTransferOut error: %s\n", describeError(rc).c_str());
        std::fflush(stdout);
        return -1;
    }
    return transferred;
}

} // namespace zelvo
