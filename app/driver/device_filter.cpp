/*
 * Finds the supported devices in a USB list by vendor and product against DeviceFilter's table,
 * orders them so the choice is fixed, and opens the first through Brimlet, claiming its one
 * matching HID interface and returning its endpoint of the wanted direction. A failure after init
 * closes the device and exits Brimlet. The availability check only initialises, lists and exits.
 */
#include "app/driver/device_filter.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace zelvo {

namespace {

constexpr uint8_t kHidOutEndpoint = 0x01;
constexpr uint8_t kHidInEndpoint = 0x82;
constexpr uint8_t kBootloaderHidInEndpoint = 0x81;
// A candidate interface has exactly this many endpoints.
constexpr size_t kHidEndpointCount = 2;

bool hasEndpoint(const UsbInterface& iface, uint8_t address) {
    return std::ranges::any_of(iface.endpoints, [&](const UsbEndpoint& e) { return e.address() == address; });
}

} // namespace

// The first table entry with both numbers matching wins; an unknown pair gives nothing.
std::optional<DeviceInfo> DeviceFilter::identify(int vendorId, int productId) {
    for (const DeviceInfo& info : devices) {
        if (info.vendorId == vendorId && info.productId == productId)
            return info;
    }
    return std::nullopt;
}

std::vector<UsbDevice> zelvoUsbDevices(const std::vector<UsbDevice>& devices) {
    std::vector<UsbDevice> supported;
    for (const UsbDevice& device : devices) {
        if (DeviceFilter::identify(device.vendorId, device.productId))
            supported.push_back(device);
    }
    auto key = [](const UsbDevice& d) {
        // The dereference holds because only identified devices remain in supported.
        bool bootloader = DeviceFilter::identify(d.vendorId, d.productId)->isBootloader;
        // The place on the host only settles equal identifiers from two buses,
        // so that the choice does not depend on the order of the list.
        return std::tuple(bootloader, d.productId, std::string_view(d.identifier), d.location);
    };
    // Plain devices sort before bootloaders, then by product id, identifier and location.
    std::ranges::sort(supported, [&](const UsbDevice& a, const UsbDevice& b) { return key(a) < key(b); });
    return supported;
}

std::optional<UsbInterface> selectZelvoHidInterface(const UsbConfiguration& configuration,
                                                    bool isBootloader) {
    std::optional<UsbInterface> found;
    for (const UsbInterface& iface : configuration.interfaces) {
        // The bootloader IN endpoint counts only when isBootloader is set; the OUT endpoint is
        // always required.
        bool candidate = iface.alternateSetting == 0 && iface.endpoints.size() == kHidEndpointCount &&
                         hasEndpoint(iface, kHidOutEndpoint) &&
                         (hasEndpoint(iface, kHidInEndpoint) ||
                          (isBootloader && hasEndpoint(iface, kBootloaderHidInEndpoint)));
        if (!candidate)
            continue;
        // A second candidate makes the choice ambiguous, so nothing is returned rather than either
        // one.
        if (found)
            return std::nullopt;
        found = iface;
    }
    return found;
}

UsbHidConnection usbHidConnect(Brimlet& brimlet, int direction) {
    if (!brimlet.init())
        return {};
    try {
        std::vector<UsbDevice> devices = zelvoUsbDevices(brimlet.getDeviceList());
        if (!devices.empty()) {
            // Only the first device in sorted order is tried; the others are not opened.
            const UsbDevice& device = devices.front();
            bool bootloader = DeviceFilter::identify(device.vendorId, device.productId)->isBootloader;
            if (brimlet.openDevice(device)) {
                std::optional<UsbInterface> iface =
                    selectZelvoHidInterface(brimlet.getConfiguration(), bootloader);
                if (iface && brimlet.claimInterface(*iface)) {
                    for (const UsbEndpoint& endpoint : iface->endpoints) {
                        // On success the device stays open and its interface claimed; the endpoint
                        // is returned to the caller.
                        if (endpoint.direction == direction)
                            return {true, endpoint};
                    }
                }
            }
        }
    } catch (const std::exception&) {
        // Any failure on the way means: not connected.
    }
    // Reached on every failure after init, including an exception or no endpoint of the wanted
    // direction.
    brimlet.closeDevice();
    brimlet.exit();
    return {};
}

PlatformAvailability platformAvailability(Brimlet& brimlet) {
    // A failed init reports usbUnusable, distinct from absent.
    if (!brimlet.init())
        return PlatformAvailability::usbUnusable;
    std::vector<UsbDevice> devices = brimlet.getDeviceList();
    brimlet.exit();
    bool attached = std::ranges::any_of(devices, [](const UsbDevice& d) {
        return DeviceFilter::identify(d.vendorId, d.productId).has_value();
    });
    return attached ? PlatformAvailability::attached : PlatformAvailability::absent;
}

bool deviceAvailabilityCheck(Brimlet& brimlet) {
    return platformAvailability(brimlet) == PlatformAvailability::attached;
}

bool deviceAvailabilityCheck() {
    Brimlet brimlet;
    return deviceAvailabilityCheck(brimlet);
}

} // namespace zelvo
