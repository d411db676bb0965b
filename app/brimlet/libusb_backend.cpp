/*
 * Implements the backend on libusb's default context. It counts its own successful libusb_init
 * calls, so exit never calls libusb_exit more often than init succeeded, and it refuses to list or
 * open devices while that count is zero. Opening walks the current device list for the bus and
 * address and wraps the libusb handle in LibusbHandle. At construction LibusbHandle notes which
 * endpoints are interrupt endpoints, and it later routes each transfer to an interrupt or a bulk
 * call by endpoint address. It also records every interface it claimed and releases them before
 * closing.
 */
#include "app/brimlet/libusb_backend.h"

#include <libusb.h>

#include <map>
#include <mutex>
#include <set>

namespace zelvo {

namespace {

// Each alternate setting of each interface becomes its own UsbInterface entry, so an interface
// with two alternate settings appears twice with the same id.
UsbConfiguration toConfiguration(const libusb_config_descriptor& desc) {
    UsbConfiguration config{desc.bConfigurationValue, desc.iConfiguration, {}};
    for (int i = 0; i < desc.bNumInterfaces; ++i) {
        const libusb_interface& iface = desc.interface[i];
        for (int a = 0; a < iface.num_altsetting; ++a) {
            const libusb_interface_descriptor& alt = iface.altsetting[a];
            UsbInterface out{alt.bInterfaceNumber, alt.bAlternateSetting, {}};
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                out.endpoints.push_back(UsbEndpoint::fromAddress(alt.endpoint[e].bEndpointAddress));
            config.interfaces.push_back(std::move(out));
        }
    }
    return config;
}

class LibusbHandle : public UsbDeviceHandle {
public:
    explicit LibusbHandle(libusb_device_handle* handle) : _handle(handle) {
        // Not every system can detach a kernel driver; where it cannot, the
        // claim tells.
        libusb_set_auto_detach_kernel_driver(_handle, 1);
        readInterruptEndpoints();
    }

    // Only interfaces whose claim succeeded are released, and the handle is closed after them.
    ~LibusbHandle() override {
        for (int iface : _claimed)
            libusb_release_interface(_handle, iface);
        libusb_close(_handle);
    }

    UsbResult<UsbConfiguration> configDescriptor(int index) override {
        libusb_config_descriptor* desc = nullptr;
        int rc = libusb_get_config_descriptor(libusb_get_device(_handle), static_cast<uint8_t>(index), &desc);
        if (rc != 0)
            return {rc, {}};
        // The descriptor is converted into owned values before libusb frees it, so nothing
        // returned points into libusb memory.
        UsbConfiguration config = toConfiguration(*desc);
        libusb_free_config_descriptor(desc);
        return {0, std::move(config)};
    }

    int claimInterface(int interfaceNumber) override {
        std::lock_guard lock(_mutex);
        int rc = libusb_claim_interface(_handle, interfaceNumber);
        // A repeated claim of the same interface is stored only once in the set.
        if (rc == 0)
            _claimed.insert(interfaceNumber);
        return rc;
    }

    int transfer(uint8_t endpointAddress, uint8_t* data, int length, int& transferred,
                 std::chrono::milliseconds timeout) override {
        transferred = 0;
        auto ms = static_cast<unsigned>(timeout.count());
        if (_interruptEndpoints.contains(endpointAddress))
            return libusb_interrupt_transfer(_handle, endpointAddress, data, length, &transferred, ms);
        return libusb_bulk_transfer(_handle, endpointAddress, data, length, &transferred, ms);
    }

private:
    // HID endpoints are interrupt endpoints; every other kind goes as bulk.
    void readInterruptEndpoints() {
        libusb_config_descriptor* desc = nullptr;
        // Without an active configuration no endpoint is marked as interrupt, so every transfer
        // goes as bulk.
        if (libusb_get_active_config_descriptor(libusb_get_device(_handle), &desc) != 0)
            return;
        for (int i = 0; i < desc->bNumInterfaces; ++i) {
            const libusb_interface& iface = desc->interface[i];
            for (int a = 0; a < iface.num_altsetting; ++a) {
                const libusb_interface_descriptor& alt = iface.altsetting[a];
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_INTERRUPT)
                        _interruptEndpoints.insert(ep.bEndpointAddress);
                }
            }
        }
        libusb_free_config_descriptor(desc);
    }

    libusb_device_handle* _handle;
    std::set<uint8_t> _interruptEndpoints; // written once, before any transfer
    std::mutex _mutex;
    std::set<int> _claimed;
};

} // namespace

int LibusbBackend::init() {
    std::lock_guard lock(_mutex);
    int rc = libusb_init(nullptr);
    if (rc == 0)
        ++_initCount;
    return rc;
}

void LibusbBackend::exit() {
    std::lock_guard lock(_mutex);
    if (_initCount == 0)
        return;
    --_initCount;
    libusb_exit(nullptr);
}

bool LibusbBackend::initialised() const {
    std::lock_guard lock(_mutex);
    return _initCount > 0;
}

UsbResult<std::vector<UsbDevice>> LibusbBackend::deviceList() {
    if (!initialised())
        return {LIBUSB_ERROR_OTHER, {}};
    libusb_device** list = nullptr;
    // A negative count is a libusb error code and is returned as the result.
    ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        return {static_cast<int>(count), {}};
    std::vector<UsbDevice> devices;
    devices.reserve(static_cast<size_t>(count));
    for (ssize_t i = 0; i < count; ++i) {
        UsbDevice device;
        int address = libusb_get_device_address(list[i]);
        // The address alone can repeat across buses, so the location pairs it with the bus number
        // to name exactly one device.
        device.identifier = std::to_string(address);
        device.location = {libusb_get_bus_number(list[i]), address};
        libusb_device_descriptor desc{};
        // A device whose descriptor cannot be read keeps the zeros and is
        // never taken for a platform.
        if (libusb_get_device_descriptor(list[i], &desc) == 0) {
            device.vendorId = desc.idVendor;
            device.productId = desc.idProduct;
            device.configurationCount = desc.bNumConfigurations;
        }
        devices.push_back(std::move(device));
    }
    libusb_free_device_list(list, 1);
    return {0, std::move(devices)};
}

UsbResult<std::unique_ptr<UsbDeviceHandle>> LibusbBackend::open(const UsbDeviceLocation& location) {
    if (!initialised())
        return {LIBUSB_ERROR_OTHER, nullptr};
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        return {static_cast<int>(count), nullptr};
    // This stays NO_DEVICE when no entry matches the bus and address, so a device unplugged since
    // the list was read reports that code.
    int rc = LIBUSB_ERROR_NO_DEVICE;
    libusb_device_handle* handle = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == location.busNumber &&
            libusb_get_device_address(list[i]) == location.address) {
            rc = libusb_open(list[i], &handle);
            break;
        }
    }
    // The list can be freed with unref after libusb_open, because the open handle holds its own
    // reference to the device.
    libusb_free_device_list(list, 1);
    if (rc != 0)
        return {rc, nullptr};
    return {0, std::make_unique<LibusbHandle>(handle)};
}

std::string LibusbBackend::describeError(int code) const {
    return libusb_error_name(code);
}

} // namespace zelvo
