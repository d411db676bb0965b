#pragma once

// The whole application in a window, its link on a simulated platform and
// connected by hand, for the benchmarks that measure a page in use.

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"
#include "app/driver/usb_custom_hid.h"
#include "app/engine/view/window_size_service.h"
#include "app/main.h"
#include "app/zelvo_app.h"
#include "bench/simulated_link.h"

#include <QSize>
#include <QWidget>

#include <chrono>
#include <memory>

namespace zelvo::bench {

struct SimulatedApp {
    // Shows the application at `size` and connects it; false when the
    // platform was not connected within `limit`.
    bool start(QSize size, std::chrono::milliseconds limit) {
        root = runApp(windowSize, store, {simulatedLink(backend)});
        root->resize(size);
        root->show();
        return connectByHand(container(), limit);
    }
    // Ends the link, then the application, so that another may start.
    void stop() {
        usbHid().shutdown();
        root.reset();
        appRef.releaseForTests();
        resetAppInitializationForTests();
    }
    state::ProviderContainer& container() {
        return static_cast<state::ProviderScope*>(root.get())->container();
    }
    ZelvoApp& app() {
        return *static_cast<ZelvoApp*>(static_cast<state::ProviderScope*>(root.get())->child());
    }

    std::shared_ptr<sim::SimulatedBackend> backend =
        std::make_shared<sim::SimulatedBackend>(sim::SimulatedBackendOptions{});
    std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
    engine::WindowSizeService windowSize;
    std::unique_ptr<QWidget> root;
};

} // namespace zelvo::bench
