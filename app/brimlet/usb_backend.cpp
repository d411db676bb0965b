/*
 * Provides libusb-style error names and the shared-handle registry that every backend uses.
 * openShared looks up the location in a map of weak handles under one mutex. A live handle is
 * returned shared. An expired entry makes the caller wait until the closing deleter has removed
 * it. A missing entry opens a new handle, whose deleter closes it under the same mutex, erases the
 * entry and wakes any waiters.
 */
#include "app/brimlet/usb_backend.h"

#include <array>
#include <utility>

namespace zelvo {

std::string usbErrorName(int code) {
    static const std::array<std::pair<UsbError, const char*>, 14> names = {{
        {UsbError::success, "LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED"},
        {UsbError::io, "LIBUSB_ERROR_IO"},
        {UsbError::invalidParam, "LIBUSB_ERROR_INVALID_PARAM"},
        {UsbError::access, "LIBUSB_ERROR_ACCESS"},
        {UsbError::noDevice, "LIBUSB_ERROR_NO_DEVICE"},
        {UsbError::notFound, "LIBUSB_ERROR_NOT_FOUND"},
        {UsbError::busy, "LIBUSB_ERROR_BUSY"},
        {UsbError::timeout, "LIBUSB_ERROR_TIMEOUT"},
        {UsbError::overflow, "LIBUSB_ERROR_OVERFLOW"},
        {UsbError::pipe, "LIBUSB_ERROR_PIPE"},
        {UsbError::interrupted, "LIBUSB_ERROR_INTERRUPTED"},
        {UsbError::noMem, "LIBUSB_ERROR_NO_MEM"},
        {UsbError::notSupported, "LIBUSB_ERROR_NOT_SUPPORTED"},
        {UsbError::other, "LIBUSB_ERROR_OTHER"},
    }};
    for (const auto& [error, name] : names) {
        if (usbCode(error) == code)
            return name;
    }
    // Codes outside the table, such as positive values, get this fallback name.
    return "**UNKNOWN**";
}

UsbBackend::UsbBackend() : _open(std::make_shared<OpenDevices>()) {}

UsbBackend::~UsbBackend() = default;

std::string UsbBackend::describeError(int code) const {
    return usbErrorName(code);
}

UsbResult<SharedUsbDeviceHandle> UsbBackend::openShared(const UsbDeviceLocation& location) {
    std::unique_lock lock(_open->mutex);
    for (;;) {
        auto it = _open->handles.find(location);
        if (it == _open->handles.end())
            break;
        // lock() fails when the use count has reached zero but the deleter has not yet taken the
        // mutex to erase the entry.
        if (SharedUsbDeviceHandle alive = it->second.lock())
            return {0, alive};
        // The last user has let go and the close is under way; its end
        // removes the entry.
        _open->closed.wait(lock);
    }
    auto opened = open(location);
    if (!opened.ok())
        return {opened.error, nullptr};
    // The registry outlives the backend when a user keeps the handle longer.
    std::shared_ptr<OpenDevices> registry = _open;
    SharedUsbDeviceHandle shared(opened.value.release(), [registry, location](UsbDeviceHandle* handle) {
        std::lock_guard closing(registry->mutex);
        delete handle;
        registry->handles.erase(location);
        registry->closed.notify_all();
    });
    // The entry is stored as a weak reference, so the registry itself never keeps a device open.
    _open->handles[location] = shared;
    return {0, shared};
}

} // namespace zelvo
