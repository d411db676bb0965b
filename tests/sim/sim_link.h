/*
 * Test helpers for talking to a simulated USB device. SimLink opens an in and an out HID
 * connection through two Brimlets on one shared backend. It sends text or raw frames as HID output
 * reports and rebuilds incoming reports into whole messages with a HidMessageReceiver.
 * platformSetup describes one simulated device, and simulatedBackend builds a backend from such
 * descriptions, defaulting to a single default device.
 */
#pragma once

#include "app/brimlet/brimlet.h"
#include "app/driver/device_filter.h"
#include "app/driver/hid_message_receiver.h"
#include "app/driver/hid_report.h"
#include "sim/simulated_backend.h"
#include "tests/support/event_loop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zelvo::testing {

// Both directions of the link on one backend, as the reader and the writer
// open them: each with its own Brimlet, sharing the one open device.
struct SimLink {
    // backend is declared before rx and tx, so it is moved in first and both Brimlets are built
    // from the stored pointer.
    explicit SimLink(std::shared_ptr<UsbBackend> usb) : backend(std::move(usb)), rx(backend), tx(backend) {
        UsbHidConnection in = usbHidConnect(rx, kUsbDirectionIn);
        UsbHidConnection out = usbHidConnect(tx, kUsbDirectionOut);
        // connected is true only when both directions opened; otherwise the endpoints are default
        // UsbEndpoint values, so tests check connected before sending.
        connected = in.opened && out.opened;
        inEndpoint = in.endpoint.value_or(UsbEndpoint{});
        outEndpoint = out.endpoint.value_or(UsbEndpoint{});
    }

    ~SimLink() { release(); }

    // Closes each Brimlet's device and then exits it, reader first; the destructor calls this as
    // well.
    void release() {
        rx.closeDevice();
        rx.exit();
        tx.closeDevice();
        tx.exit();
    }

    // Bytes written, or -1.
    int send(const std::string& text) {
        // Uses a 500 ms timeout and returns bulkTransferOut's result, which is why tests assert it
        // is above zero.
        return tx.bulkTransferOut(outEndpoint, *hidOutputReport(text), std::chrono::milliseconds(500));
    }
    int send(std::span<const uint8_t> frame) {
        return tx.bulkTransferOut(outEndpoint, *hidOutputReport(frame), std::chrono::milliseconds(500));
    }

    // The next whole message within `wait`, or nothing; read errors pass on.
    std::optional<std::string> receive(std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) {
        // One deadline covers all reads, so a message spread over several reports must arrive
        // entirely within `wait`.
        auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            std::vector<uint8_t> report;
            try {
                // Each read asks for one full report and may block only for the time still left.
                report = rx.bulkTransferIn(inEndpoint, static_cast<int>(kHidReportSize), left);
            } catch (const BrimletError& e) {
                // A timeout becomes an empty result, and any other Brimlet error is rethrown.
                if (e.isTimeout())
                    return std::nullopt;
                throw;
            }
            // Reports that complete no message send the loop back for another read.
            if (auto message = receiver.receive(report))
                return std::string(message->begin(), message->end());
        }
    }

    std::shared_ptr<UsbBackend> backend;
    Brimlet rx;
    Brimlet tx;
    bool connected = false;
    UsbEndpoint inEndpoint, outEndpoint;
    HidMessageReceiver receiver;
};

// The vendor defaults to kZelvoVendorId, and the configuration and location are optional.
inline sim::SimulatedPlatformSetup platformSetup(int productId,
                                                 std::optional<UsbConfiguration> configuration = {},
                                                 UsbDeviceLocation location = {},
                                                 int vendorId = kZelvoVendorId) {
    sim::SimulatedPlatformSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    setup.configuration = std::move(configuration);
    setup.location = location;
    return setup;
}

// With no argument, the backend simulates exactly one default-constructed device.
inline std::shared_ptr<sim::SimulatedBackend>
simulatedBackend(std::vector<sim::SimulatedPlatformSetup> setups = {sim::SimulatedPlatformSetup{}}) {
    sim::SimulatedBackendOptions options;
    options.platforms = std::move(setups);
    return std::make_shared<sim::SimulatedBackend>(std::move(options));
}

} // namespace zelvo::testing
