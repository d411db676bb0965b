#pragma once

#include "app/brimlet/brimlet.h"
#include "app/brimlet/usb_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvo {

inline constexpr int kZelvoVendorId = 0xF055;

// One kind of device that is the platform.
struct DeviceInfo {
    int vendorId;
    int productId;
    std::string_view name;
    bool isBootloader;
};

// The table of devices that are the platform: the application firmware of
// both device lines and their bootloaders.
class DeviceFilter {
public:
    static constexpr std::array<DeviceInfo, 4> devices = {{
        {kZelvoVendorId, 6, "Zelvo-r / legacy Q40", false},
        {kZelvoVendorId, 7, "Zelvo-r Bootloader", true},
        {kZelvoVendorId, 8, "Zelvo-q40 Bootloader", true},
        {kZelvoVendorId, 9, "Zelvo-q40", false},
    }};

    static std::optional<DeviceInfo> identify(int vendorId, int productId);
};

// The attached platforms in the order of preference: application firmware
// before bootloaders, then by product id, then by identifier as text.
std::vector<UsbDevice> zelvoUsbDevices(const std::vector<UsbDevice>& devices);

// The HID interface of the link: alternate setting 0 with exactly the two
// endpoints 0x01 (out) and 0x82 (in); a bootloader may answer on 0x81 instead.
// None when no interface, or more than one, qualifies.
std::optional<UsbInterface> selectZelvoHidInterface(const UsbConfiguration& configuration, bool isBootloader);

struct UsbHidConnection {
    bool opened = false;
    std::optional<UsbEndpoint> endpoint;
};

// Opens the preferred platform on `brimlet` and claims its HID interface;
// gives the endpoint of the wanted direction (kUsbDirectionIn for the reader,
// kUsbDirectionOut for the writer). On success the device stays open and the
// library initialised until the caller closes and exits; on failure nothing
// stays open.
UsbHidConnection usbHidConnect(Brimlet& brimlet, int direction);

// Whether a platform is attached, or USB cannot be used at all.
enum class PlatformAvailability { attached, absent, usbUnusable };
PlatformAvailability platformAvailability(Brimlet& brimlet);

// Whether at least one platform is attached.
bool deviceAvailabilityCheck(Brimlet& brimlet);
bool deviceAvailabilityCheck();

} // namespace zelvo
