#pragma once

#include "app/brimlet/usb_records.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace zelvo {

// Result codes of the USB seam. The values and names are those of libusb, so
// that every backend reports a failure the same way ("LIBUSB_ERROR_TIMEOUT").
enum class UsbError : int {
    success = 0,
    io = -1,
    invalidParam = -2,
    access = -3,
    noDevice = -4,
    notFound = -5,
    busy = -6,
    timeout = -7,
    overflow = -8,
    pipe = -9,
    interrupted = -10,
    noMem = -11,
    notSupported = -12,
    other = -99,
};

constexpr int usbCode(UsbError e) {
    return static_cast<int>(e);
}

// The name of a result code, as libusb names it.
std::string usbErrorName(int code);

// A value or the code that explains its absence.
template <class T> struct UsbResult {
    int error = 0;
    T value{};
    bool ok() const { return error == 0; }
};

// One open device. Thread-safe: the reader and the writer transfer on the same
// handle at once. Destroying it releases what it claimed and closes it.
class UsbDeviceHandle {
public:
    virtual ~UsbDeviceHandle() = default;
    // Configuration descriptor by its index (0 for the first).
    virtual UsbResult<UsbConfiguration> configDescriptor(int index) = 0;
    virtual int claimInterface(int interfaceNumber) = 0;
    // One transfer on an interrupt or bulk endpoint; the direction bit of the
    // address says which way. `transferred` is set also on failure (a partial
    // transfer). A time-out of zero waits without limit.
    virtual int transfer(uint8_t endpointAddress, uint8_t* data, int length, int& transferred,
                         std::chrono::milliseconds timeout) = 0;
};

using SharedUsbDeviceHandle = std::shared_ptr<UsbDeviceHandle>;

// The seam under the USB access layer: real devices or the simulated platform.
// Every operation may be called from any thread.
class UsbBackend {
public:
    UsbBackend();
    virtual ~UsbBackend();
    UsbBackend(const UsbBackend&) = delete;
    UsbBackend& operator=(const UsbBackend&) = delete;

    // Counted: every successful init needs one exit.
    virtual int init() = 0;
    virtual void exit() = 0;
    virtual UsbResult<std::vector<UsbDevice>> deviceList() = 0;
    // Opens the device at that place, a new handle on every call.
    virtual UsbResult<std::unique_ptr<UsbDeviceHandle>> open(const UsbDeviceLocation& location) = 0;
    virtual std::string describeError(int code) const;

    // The device's one open handle, opened on first use and closed when the
    // last user lets it go. A system lets one handle claim an interface, so
    // both directions of the link must share it. Opening and the final close
    // are serialised, so a close in progress never races a new open.
    UsbResult<SharedUsbDeviceHandle> openShared(const UsbDeviceLocation& location);

private:
    struct OpenDevices {
        std::mutex mutex;
        std::condition_variable closed;
        std::map<UsbDeviceLocation, std::weak_ptr<UsbDeviceHandle>> handles;
    };
    std::shared_ptr<OpenDevices> _open;
};

} // namespace zelvo
