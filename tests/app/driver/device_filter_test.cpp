/*
 * Tests for choosing the platform's USB device. A vendor and product table tells applications from
 * bootloaders. The candidate list is ordered and filtered. A HID interface is accepted only with
 * one exact endpoint layout. usbHidConnect runs on a simulated backend, opening the first
 * candidate in that order and leaving no handle open when it refuses. A separate check tells
 * whether a known platform is attached without initialising the backend.
 */
#include "app/driver/device_filter.h"

#include "sim/simulated_backend.h"
#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::sim::SimulatedPlatformSetup;

namespace {

// The identifier must be a decimal number, since std::stoi turns it into the port address: "10"
// gives address 10 on bus 1.
UsbDevice device(std::string identifier, int productId, int vendorId = kZelvoVendorId, int bus = 1) {
    int address = std::stoi(identifier);
    return {identifier, vendorId, productId, 1, {bus, address}};
}

// Renders each device as "identifier/productId", e.g. "10/9", so an order reads as one list of
// strings.
std::vector<std::string> identifiers(const std::vector<UsbDevice>& devices) {
    std::vector<std::string> out;
    for (const UsbDevice& d : devices)
        out.push_back(d.identifier + "/" + std::to_string(d.productId));
    return out;
}

// Endpoint direction comes from the address: 0x01 is OUT and 0x82 is IN. The interface id and
// alternate setting default to 0.
UsbInterface hidInterface(std::vector<uint8_t> addresses, int id = 0, int alternateSetting = 0) {
    UsbInterface iface{id, alternateSetting, {}};
    for (uint8_t a : addresses)
        iface.endpoints.push_back(UsbEndpoint::fromAddress(a));
    return iface;
}

} // namespace

// Vendor 0xF055 with products 6 to 9 is known, and 7 and 8 are bootloaders. Products 5 and 10,
// another vendor, and vendor 0 with product 0 are all unknown.
TEST(DeviceFilter, IdentifiesThePlatformsOfTheTable) {
    struct Case {
        int vendorId, productId;
        const char* name;
        bool bootloader;
    };
    const std::vector<Case> known = {
        {0xF055, 6, "Zelvo-r / legacy Q40", false},
        {0xF055, 7, "Zelvo-r Bootloader", true},
        {0xF055, 8, "Zelvo-q40 Bootloader", true},
        {0xF055, 9, "Zelvo-q40", false},
    };
    for (const Case& c : known) {
        auto info = DeviceFilter::identify(c.vendorId, c.productId);
        ASSERT_TRUE(info) << c.productId;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->isBootloader, c.bootloader);
    }
    for (auto [vendor, product] :
         std::vector<std::pair<int, int>>{{0xF055, 5}, {0xF055, 10}, {0x1234, 9}, {0, 0}})
        EXPECT_FALSE(DeviceFilter::identify(vendor, product)) << vendor << ":" << product;
}

// Ordering is applications first, then ascending product id, then identifier compared as text, so
// "10" comes before "9". In "all kinds", 2/6 leads with the lowest application product. 11/9 and
// 12/9 follow in text order, and the bootloader 7/8 comes last.
TEST(DeviceFilter, ChoiceOrderPutsApplicationsFirstThenProductThenIdentifierText) {
    struct Case {
        const char* what;
        std::vector<UsbDevice> list;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"application before bootloader", {device("1", 7), device("2", 9)}, {"2/9", "1/7"}},
        {"lower product id first", {device("3", 9), device("4", 6)}, {"4/6", "3/9"}},
        {"bootloaders by product id", {device("5", 8), device("6", 7)}, {"6/7", "5/8"}},
        {"same product: identifier as text", {device("9", 9), device("10", 9)}, {"10/9", "9/9"}},
        {"others are left out",
         {device("1", 9, 0x1234), device("2", 5), device("3", 0, 0), device("4", 8)},
         {"4/8"}},
        {"all kinds",
         {device("7", 8), device("12", 9), device("2", 6), device("11", 9)},
         {"2/6", "11/9", "12/9", "7/8"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(identifiers(zelvoUsbDevices(c.list)), c.order) << c.what;
}

// Per these cases, an interface is accepted only with alternate setting 0 and exactly two
// endpoints: OUT 0x01 and IN 0x82. A bootloader may use 0x81 instead of 0x82. Exactly one
// interface may match, or none is chosen. In "the one match among others", interface 1 at
// alternate setting 1 does not count, so the single match at setting 0 is taken.
TEST(DeviceFilter, HidInterfaceRules) {
    struct Case {
        const char* what;
        std::vector<UsbInterface> interfaces;
        bool bootloader;
        std::optional<int> chosen; // interface id
    };
    const std::vector<Case> cases = {
        {"0x01 and 0x82", {hidInterface({0x01, 0x82})}, false, 0},
        {"endpoint order does not matter", {hidInterface({0x82, 0x01})}, false, 0},
        {"0x82 also for a bootloader", {hidInterface({0x01, 0x82})}, true, 0},
        {"0x81 for a bootloader", {hidInterface({0x01, 0x81})}, true, 0},
        {"0x81 not for an application", {hidInterface({0x01, 0x81})}, false, std::nullopt},
        {"a third endpoint", {hidInterface({0x01, 0x82, 0x83})}, false, std::nullopt},
        {"only one endpoint", {hidInterface({0x01})}, false, std::nullopt},
        {"OUT endpoint missing", {hidInterface({0x02, 0x82})}, false, std::nullopt},
        {"alternate setting 1 only", {hidInterface({0x01, 0x82}, 0, 1)}, false, std::nullopt},
        {"second matching interface",
         {hidInterface({0x01, 0x82}, 0), hidInterface({0x01, 0x82}, 1)},
         false,
         std::nullopt},
        {"the one match among others",
         {hidInterface({0x03, 0x84}, 0), hidInterface({0x01, 0x82}, 1), hidInterface({0x01, 0x82}, 1, 1)},
         false,
         1},
        {"endpoint 0x8A is not 0x82", {hidInterface({0x01, 0x8A})}, false, std::nullopt},
        {"no interface", {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        auto chosen = selectZelvoHidInterface(UsbConfiguration{1, 0, c.interfaces}, c.bootloader);
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.what;
        if (chosen) {
            EXPECT_EQ(chosen->id, *c.chosen) << c.what;
        }
    }
}

// Products 9 and 6 are applications answering on 0x82, and bootloaders 7 and 8 answer on 0x81. OUT
// is 0x01 in every case.
TEST(UsbHidConnect, OpensTheHidEndpointOfEachDirection) {
    struct Case {
        int productId;
        uint8_t in;
    };
    for (Case c : std::vector<Case>{{9, 0x82}, {6, 0x82}, {7, 0x81}, {8, 0x81}}) {
        auto backend = zelvo::testing::simulatedBackend({zelvo::testing::platformSetup(c.productId)});
        Brimlet rx(backend), tx(backend);
        UsbHidConnection in = usbHidConnect(rx, kUsbDirectionIn);
        UsbHidConnection out = usbHidConnect(tx, kUsbDirectionOut);
        ASSERT_TRUE(in.opened && out.opened) << c.productId;
        EXPECT_EQ(in.endpoint->address(), c.in);
        EXPECT_EQ(out.endpoint->address(), 0x01);
        // Both directions share the one open device.
        EXPECT_EQ(backend->openHandleCount(), 1);
    }
}

// Each layout breaks one rule of the interface selection. On refusal there is no endpoint, no open
// handle, and the backend's init count stays at zero.
TEST(UsbHidConnect, RefusedLayoutsLeaveNothingOpen) {
    struct Case {
        const char* what;
        int productId;
        std::vector<UsbInterface> interfaces;
    };
    const std::vector<Case> cases = {
        {"application answering on 0x81", 9, {hidInterface({0x01, 0x81})}},
        {"a third endpoint", 9, {hidInterface({0x01, 0x82, 0x83})}},
        {"two matching interfaces", 6, {hidInterface({0x01, 0x82}, 0), hidInterface({0x01, 0x82}, 1)}},
        {"bootloader without OUT endpoint", 8, {hidInterface({0x02, 0x81})}},
    };
    for (const Case& c : cases) {
        auto backend = zelvo::testing::simulatedBackend(
            {zelvo::testing::platformSetup(c.productId, UsbConfiguration{1, 0, c.interfaces})});
        Brimlet brimlet(backend);
        UsbHidConnection result = usbHidConnect(brimlet, kUsbDirectionIn);
        EXPECT_FALSE(result.opened) << c.what;
        EXPECT_FALSE(result.endpoint) << c.what;
        EXPECT_FALSE(brimlet.isOpen()) << c.what;
        EXPECT_EQ(backend->openHandleCount(), 0) << c.what;
        EXPECT_EQ(backend->initCount(), 0) << c.what;
    }
}

// Of products 8, 9 and 6, only the application with the lowest product id, 6 at index 2, is
// claimed.
TEST(UsbHidConnect, UsesTheApplicationDeviceBeforeABootloaderAndTheLowerProductId) {
    auto backend =
        zelvo::testing::simulatedBackend({zelvo::testing::platformSetup(8), zelvo::testing::platformSetup(9),
                                          zelvo::testing::platformSetup(6)});
    Brimlet brimlet(backend);
    ASSERT_TRUE(usbHidConnect(brimlet, kUsbDirectionOut).opened);
    EXPECT_EQ(backend->platform(0).claimCount(), 0);
    EXPECT_EQ(backend->platform(1).claimCount(), 0);
    EXPECT_EQ(backend->platform(2).claimCount(), 1);
}

// Two platforms of one product: the chosen one (identifier "10" sorts before
// "9") is listed second, and the first one listed has no usable interface. A
// connect that opened "the first device with the same ids" would fail here.
TEST(UsbHidConnect, OpensTheChosenDeviceNotTheFirstWithTheSameIds) {
    // The first platform has a configuration with no interfaces and address 9. The second uses the
    // default layout at address 10, so "10/9" sorts first.
    auto backend = zelvo::testing::simulatedBackend({
        zelvo::testing::platformSetup(9, UsbConfiguration{1, 0, {}}, {1, 9}),
        zelvo::testing::platformSetup(9, std::nullopt, {1, 10}),
    });
    Brimlet brimlet(backend);
    // Lists the devices once to confirm the expected order, then calls exit before the connect,
    // which works on its own.
    ASSERT_TRUE(brimlet.init());
    EXPECT_EQ(identifiers(zelvoUsbDevices(brimlet.getDeviceList())),
              (std::vector<std::string>{"10/9", "9/9"}));
    brimlet.exit();

    ASSERT_TRUE(usbHidConnect(brimlet, kUsbDirectionIn).opened);
    EXPECT_EQ(backend->platform(1).claimCount(), 1);
}

// A bootloader alone counts as available. Another vendor or an unknown product does not. The check
// never raises the backend's init count.
TEST(DeviceAvailability, TellsWhetherAPlatformIsAttached) {
    struct Case {
        const char* what;
        std::vector<SimulatedPlatformSetup> setups;
        bool available;
    };
    const std::vector<Case> cases = {
        {"a platform", {zelvo::testing::platformSetup(9)}, true},
        {"a bootloader only", {zelvo::testing::platformSetup(7)}, true},
        {"nothing", {}, false},
        {"another vendor's device", {zelvo::testing::platformSetup(9, std::nullopt, {}, 0x1234)}, false},
        {"an unknown product", {zelvo::testing::platformSetup(10)}, false},
    };
    for (const Case& c : cases) {
        auto backend = zelvo::testing::simulatedBackend(c.setups);
        Brimlet brimlet(backend);
        EXPECT_EQ(deviceAvailabilityCheck(brimlet), c.available) << c.what;
        EXPECT_EQ(backend->initCount(), 0) << c.what;
    }
}
