#pragma once

#include "app/brimlet/usb_backend.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvo {

// A failed USB operation: the text names the operation and the error
// ("bulkTransferIn error: LIBUSB_ERROR_TIMEOUT"); `code` is the result code,
// or `kNoDeviceHandle` when no device was open.
class BrimletError : public std::runtime_error {
public:
    BrimletError(const std::string& text, int code) : std::runtime_error(text), _code(code) {}
    int code() const { return _code; }
    bool isTimeout() const { return _code == usbCode(UsbError::timeout); }

private:
    int _code;
};

inline constexpr int kNoDeviceHandle = 1;

inline constexpr std::chrono::milliseconds kDefaultWriteTimeout{500};

// The USB access layer: one instance per thread that talks to devices (each
// worker of the link and the UI thread keep their own). An instance holds at
// most one open device; instances that open the same device share its one
// open handle, so the reader and the writer may both claim its interface.
// Every call is safe from any thread; a transfer keeps the device open until
// it returns, even when another thread closes it meanwhile.
class Brimlet {
public:
    // On the process's backend (real devices, or the simulated platform).
    Brimlet();
    explicit Brimlet(std::shared_ptr<UsbBackend> backend);
    // Closes the device and undoes every init not yet undone.
    ~Brimlet();
    Brimlet(const Brimlet&) = delete;
    Brimlet& operator=(const Brimlet&) = delete;

    bool init();
    void exit();
    // Empty when the list cannot be read.
    std::vector<UsbDevice> getDeviceList();
    // Opens exactly the given device (not another one with the same ids).
    bool openDevice(const UsbDevice& device);
    void closeDevice();
    bool isOpen() const;
    // The first configuration; throws BrimletError.
    UsbConfiguration getConfiguration();
    bool claimInterface(const UsbInterface& iface);
    // Up to `maxLength` bytes; throws BrimletError, also on a time-out.
    std::vector<uint8_t> bulkTransferIn(const UsbEndpoint& endpoint, int maxLength,
                                        std::chrono::milliseconds timeout);
    // The same into `buffer`, for a reader that reuses one: the bytes read.
    size_t bulkTransferIn(const UsbEndpoint& endpoint, std::span<uint8_t> buffer,
                          std::chrono::milliseconds timeout);
    // Bytes sent, or -1 when the transfer fails (printed on standard output);
    // throws BrimletError only when no device is open.
    int bulkTransferOut(const UsbEndpoint& endpoint, std::span<const uint8_t> data,
                        std::chrono::milliseconds timeout = kDefaultWriteTimeout);

    std::string describeError(int code) const { return _backend->describeError(code); }
    UsbBackend& backend() const { return *_backend; }

private:
    SharedUsbDeviceHandle device(const char* operation) const;

    std::shared_ptr<UsbBackend> _backend;
    mutable std::mutex _mutex;
    SharedUsbDeviceHandle _device;
    int _initCount = 0;
};

} // namespace zelvo
