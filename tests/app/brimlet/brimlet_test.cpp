/*
 * Checks the USB layer from the bottom up: error names and record text forms against libusb, the
 * real libusb backend on a machine with no platform attached, and Brimlet over a simulated
 * backend. The simulated tests pin down how a reading and a writing Brimlet on one backend share a
 * single open handle while counting their inits separately. The handle, its interface claim and
 * the backend's init go away only when both sides have closed and exited. SimLink gives such a
 * pair as rx and tx, already connected, with send and receive on top.
 */
#include "app/brimlet/brimlet.h"
#include "app/brimlet/libusb_backend.h"
#include "app/driver/device_filter.h"
#include "sim/simulated_backend.h"
#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <thread>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::waitFor;

TEST(UsbError, NamesAreThoseOfLibusb) {
    // Never initialised: describeError is checked without an init.
    LibusbBackend libusb;
    // -99 is no libusb code; the name given for an unknown code must still match what libusb gives
    // for it.
    for (int code : {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -99}) {
        EXPECT_EQ(usbErrorName(code), libusb_error_name(code)) << code;
        EXPECT_EQ(libusb.describeError(code), usbErrorName(code)) << code;
    }
    // usbCode gives the enum's libusb number, so the time-out's name comes back through it.
    EXPECT_EQ(usbErrorName(usbCode(UsbError::timeout)), "LIBUSB_ERROR_TIMEOUT");
}

TEST(UsbRecords, TextFormIsTheKeyValueMap) {
    // The location pair {2, 12} is not part of the text form, and the vendor id is printed in
    // decimal.
    UsbDevice device{"12", 0xF055, 9, 1, {2, 12}};
    EXPECT_EQ(device.toString(), "{identifier: 12, vendorId: 61525, productId: 9, configurationCount: 1}");
    // An address keeps the endpoint number in its low bits and the direction in bit 7: 0x01 is
    // number 1, direction 0, and 0x82 is number 2, direction 128.
    UsbConfiguration config{1, 0, {{0, 0, {UsbEndpoint::fromAddress(0x01), UsbEndpoint::fromAddress(0x82)}}}};
    EXPECT_EQ(config.toString(),
              "{id: 1, index: 0, interfaces: [{id: 0, alternateSetting: 0, endpoints: "
              "[{endpointNumber: 1, direction: 0}, {endpointNumber: 2, direction: 128}]}]}");
    EXPECT_EQ(UsbEndpoint::fromAddress(0x82).address(), 0x82);
    // 0x8F splits into number 15 and direction 0x80, and address() joins such a pair back, as 0x82
    // shows.
    EXPECT_EQ(UsbEndpoint::fromAddress(0x8F), (UsbEndpoint{15, 0x80}));
}

// This machine has no platform attached: the real backend lists none, finds
// none and connects to none, without failing.
TEST(LibusbBackend, FindsNoPlatformWithoutAnError) {
    auto backend = std::make_shared<LibusbBackend>();
    Brimlet brimlet(backend);
    ASSERT_TRUE(brimlet.init());
    std::vector<UsbDevice> devices = brimlet.getDeviceList();
    brimlet.exit();
    // Devices were listed between init and exit; if the filter keeps any, the expectations below
    // would not hold, so the test is skipped.
    if (!zelvoUsbDevices(devices).empty())
        GTEST_SKIP() << "a platform is attached to this machine";

    EXPECT_FALSE(deviceAvailabilityCheck(brimlet));
    UsbHidConnection connection = usbHidConnect(brimlet, kUsbDirectionIn);
    EXPECT_FALSE(connection.opened);
    EXPECT_FALSE(connection.endpoint);
    EXPECT_FALSE(brimlet.isOpen());
    // Nothing to open at a place where no device is, nor without init.
    UsbDevice nowhere{"200", kZelvoVendorId, 9, 1, {250, 200}};
    // The brimlet has exited, so this open fails for want of init; after the init below it fails
    // because nothing sits at location {250, 200}, and the exit balances that init.
    EXPECT_FALSE(brimlet.openDevice(nowhere));
    ASSERT_TRUE(brimlet.init());
    EXPECT_FALSE(brimlet.openDevice(nowhere));
    brimlet.exit();
}

TEST(Brimlet, DeviceOperationsWithoutAnOpenDeviceThrow) {
    Brimlet brimlet(zelvo::testing::simulatedBackend());
    UsbEndpoint in{2, kUsbDirectionIn}, out{1, kUsbDirectionOut};
    std::vector<uint8_t> data(65, 0);
    struct Case {
        const char* prefix;
        std::function<void()> call;
    };
    // Each prefix is the text the error message starts with, which for getConfiguration is
    // getConfigDesc.
    const std::vector<Case> cases = {
        {"getConfigDesc", [&] { brimlet.getConfiguration(); }},
        {"bulkTransferIn", [&] { brimlet.bulkTransferIn(in, 65, 10ms); }},
        {"bulkTransferOut", [&] { brimlet.bulkTransferOut(out, data); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned instead of throwing.
            ADD_FAILURE() << c.prefix << " did not throw";
        } catch (const BrimletError& e) {
            EXPECT_EQ(e.code(), kNoDeviceHandle);
            EXPECT_TRUE(std::string(e.what()).starts_with(c.prefix)) << e.what();
        }
    }
    // claimInterface reports the missing handle by returning false rather than throwing.
    EXPECT_FALSE(brimlet.claimInterface(UsbInterface{}));
}

TEST(Brimlet, TransferFailuresReportTheLibusbName) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);

    try {
        // Nothing was pushed, so the 65-byte read waits its 20 ms and throws; the message is the
        // operation name followed by the libusb name.
        link.rx.bulkTransferIn(link.inEndpoint, 65, 20ms);
        ADD_FAILURE() << "no time-out";
    } catch (const BrimletError& e) {
        EXPECT_TRUE(e.isTimeout());
        EXPECT_STREQ(e.what(), "bulkTransferIn error: LIBUSB_ERROR_TIMEOUT");
    }

    // A failed write does not throw; it gives -1 and the link stays usable.
    backend->platform().failWrites(UsbError::pipe, 1);
    ::testing::internal::CaptureStdout();
    // The failed write is printed to stdout instead of thrown; the next send returns the full
    // report size, so one failure leaves the link working.
    EXPECT_EQ(link.send("0 3"), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "bulkTransferOut error: LIBUSB_ERROR_PIPE\n");
    EXPECT_EQ(link.send("0 3"), static_cast<int>(kHidReportSize));
}

// The reason both directions share one open device: a second handle of the
// same device cannot claim the interface that the first one holds.
TEST(Brimlet, SecondHandleOfOneDeviceCannotClaimItsInterface) {
    auto backend = zelvo::testing::simulatedBackend();
    ASSERT_EQ(backend->init(), 0);
    // The backend is used directly here, without Brimlet, so the two opens give separate handles
    // to the first listed device.
    UsbDeviceLocation place = backend->deviceList().value.at(0).location;
    auto first = backend->open(place);
    auto second = backend->open(place);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value->claimInterface(0), 0);
    EXPECT_EQ(second.value->claimInterface(0), usbCode(UsbError::busy));
    // Releasing the first handle drops its claim, after which the second can claim interface 0.
    first.value.reset();
    EXPECT_EQ(second.value->claimInterface(0), 0);
    backend->exit();
}

TEST(Brimlet, ReaderAndWriterShareOneOpenDeviceUntilBothLetGo) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    // Each side initialised the backend once, hence two inits, but they share one handle.
    EXPECT_EQ(backend->openHandleCount(), 1);
    EXPECT_EQ(backend->initCount(), 2);

    // The writer stops first; the reader keeps the device and its claim.
    link.tx.closeDevice();
    link.tx.exit();
    // Closing and exiting the writer only drops its share: the handle stays and a pushed report
    // still reaches the reader.
    EXPECT_EQ(backend->openHandleCount(), 1);
    backend->platform().push("1 11 0");
    EXPECT_EQ(link.receive(), "1 11 0");

    link.rx.closeDevice();
    link.rx.exit();
    // With both gone, the handle, the inits and every interface claim are released.
    EXPECT_EQ(backend->openHandleCount(), 0);
    EXPECT_EQ(backend->initCount(), 0);
    EXPECT_EQ(backend->platform().claimCount(), 0);

    // Opened again afresh.
    zelvo::testing::SimLink again(backend);
    EXPECT_TRUE(again.connected);
}

TEST(Brimlet, DestroyingUndoesOpenAndInit) {
    auto backend = zelvo::testing::simulatedBackend();
    {
        Brimlet brimlet(backend);
        ASSERT_TRUE(usbHidConnect(brimlet, kUsbDirectionIn).opened);
        // usbHidConnect made one init and this call a second; exits are counted per Brimlet, so
        // the exit of other, which never initialised, leaves both standing.
        ASSERT_TRUE(brimlet.init());
        EXPECT_EQ(backend->initCount(), 2);
        // An exit beyond its own inits touches nobody else's.
        Brimlet other(backend);
        other.exit();
        EXPECT_EQ(backend->initCount(), 2);
    }
    // The destructor undid both inits and closed the handle.
    EXPECT_EQ(backend->initCount(), 0);
    EXPECT_EQ(backend->openHandleCount(), 0);
}

TEST(Brimlet, ConcurrentOpenAndCloseKeepOneHandleAndEveryClaim) {
    auto backend = zelvo::testing::simulatedBackend();
    constexpr int kRounds = 300;
    auto worker = [&](int direction, std::atomic<int>& failures) {
        for (int i = 0; i < kRounds; ++i) {
            Brimlet brimlet(backend);
            // The other thread may hold its own Brimlet open at this moment; a connect must then
            // reuse that handle, so exactly one is open after each connect. Each Brimlet is
            // destroyed at the end of its round.
            if (!usbHidConnect(brimlet, direction).opened)
                ++failures;
            if (backend->openHandleCount() != 1)
                ++failures;
        }
    };
    std::atomic<int> failures = 0;
    std::thread reader(worker, kUsbDirectionIn, std::ref(failures));
    std::thread writer(worker, kUsbDirectionOut, std::ref(failures));
    reader.join();
    writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(backend->openHandleCount(), 0);
    EXPECT_EQ(backend->initCount(), 0);
}

TEST(Brimlet, CloseFromAnotherThreadWaitsForTheTransferInProgress) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    link.tx.closeDevice();
    std::optional<std::string> got;
    std::thread reader([&] { got = link.receive(2s); });
    // Wait until the read is really blocked in the simulated platform before closing from this
    // thread.
    ASSERT_TRUE(waitFor([&] { return backend->platform().waitingReads() == 1; }));
    link.rx.closeDevice();
    // The device stays open for the read under way; the push still reaches it.
    backend->platform().push("0 5 0");
    reader.join();
    EXPECT_EQ(got, "0 5 0");
    // The close took effect once the read returned, leaving no handle open.
    EXPECT_EQ(backend->openHandleCount(), 0);
}
