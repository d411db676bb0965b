/*
 * Builds the USB configuration a simulated platform shows, choosing the IN endpoint by whether the
 * product id is known as a bootloader.
 */
#include "sim/sim_descriptors.h"

#include "app/driver/device_filter.h"

namespace zelvo::sim {

namespace {

constexpr uint8_t kOutEndpoint = 0x01;
constexpr uint8_t kApplicationInEndpoint = 0x82;
constexpr uint8_t kBootloaderInEndpoint = 0x81;

} // namespace

UsbConfiguration standardConfiguration(int productId) {
    auto info = DeviceFilter::identify(kZelvoVendorId, productId);
    // A product id the filter does not know counts as application firmware and gets IN endpoint
    // 0x82.
    bool bootloader = info && info->isBootloader;
    UsbInterface hid{0,
                     0,
                     {UsbEndpoint::fromAddress(kOutEndpoint),
                      UsbEndpoint::fromAddress(bootloader ? kBootloaderInEndpoint : kApplicationInEndpoint)}};
    return UsbConfiguration{1, 0, {hid}};
}

} // namespace zelvo::sim
