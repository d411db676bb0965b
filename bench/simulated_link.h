#pragma once

// The app's USB link on a simulated platform, for the benchmarks that run it.

#include "app/components/state/provider.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "bench/bench_support.h"
#include "sim/simulated_backend.h"

#include <chrono>
#include <memory>

namespace zelvo::bench {

// Puts the link of a container on the platform of `backend`.
inline state::Override simulatedLink(std::shared_ptr<sim::SimulatedBackend> backend) {
    return state::overrideWith(usbCustomHidProvider,
                               [backend = std::move(backend)](state::ProviderContainer&) {
                                   UsbLinkOptions options;
                                   options.backend = backend;
                                   return std::make_shared<UsbCustomHid>(options);
                               });
}

// Connects the link of `container` by hand, auto-connect off, and runs the
// event loop until it is connected; false when it was not within `limit`.
inline bool connectByHand(state::ProviderContainer& container, std::chrono::milliseconds limit) {
    container.read(connectionState).copyWith({.autoConnectionHid = false});
    container.read(usbCustomHidProvider).connectUsb();
    return runUntil(
        [&] { return container.read(connectionState).state().generalStatus == WorkState::connected; }, limit);
}

} // namespace zelvo::bench
