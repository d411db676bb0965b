#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {

// Direction bit of an endpoint address.
inline constexpr int kUsbDirectionIn = 0x80;
inline constexpr int kUsbDirectionOut = 0x00;

// Where a device sits on the host: unique among the attached devices, so it
// names the one device that was chosen from the list when it is opened.
struct UsbDeviceLocation {
    int busNumber = 0;
    int address = 0;
    bool operator==(const UsbDeviceLocation&) const = default;
    auto operator<=>(const UsbDeviceLocation&) const = default;
};

// One entry of the device list.
struct UsbDevice {
    std::string identifier; // the address on its bus, decimal text
    int vendorId = 0;
    int productId = 0;
    int configurationCount = 0;
    UsbDeviceLocation location;

    bool operator==(const UsbDevice&) const = default;
    std::string toString() const;
};

struct UsbEndpoint {
    int endpointNumber = 0; // address & 0x0F
    int direction = 0;      // kUsbDirectionIn or kUsbDirectionOut

    // The address a transfer names: number and direction bit.
    uint8_t address() const { return static_cast<uint8_t>(endpointNumber | direction); }
    static UsbEndpoint fromAddress(uint8_t address);

    bool operator==(const UsbEndpoint&) const = default;
    std::string toString() const;
};

// One alternate setting of one interface.
struct UsbInterface {
    int id = 0;
    int alternateSetting = 0;
    std::vector<UsbEndpoint> endpoints;

    bool operator==(const UsbInterface&) const = default;
    std::string toString() const;
};

struct UsbConfiguration {
    int id = 0;    // bConfigurationValue
    int index = 0; // iConfiguration
    std::vector<UsbInterface> interfaces;

    bool operator==(const UsbConfiguration&) const = default;
    std::string toString() const;
};

} // namespace zelvo
