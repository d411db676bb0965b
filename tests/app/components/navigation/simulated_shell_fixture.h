#pragma once

#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "tests/app/driver/settled_link.h"
#include "tests/support/exchange_log.h"

#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/shell_fixture.h"

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::testing {

// The whole application with its link on a simulated platform that logs what
// it receives; the link is shut down with the test.
class SimulatedShellTest : public ShellTest {
protected:
    void SetUp() override {
        sim::SimulatedBackendOptions options;
        options.logPath = logPath();
        backend = std::make_shared<sim::SimulatedBackend>(std::move(options));
    }
    void TearDown() override {
        if (harness.root)
            usbHid().shutdown();
    }

    // Starts the application on the simulated platform (the link not yet
    // connected), with further overrides if given.
    void startOnPlatform(int width, int height, std::vector<state::Override> more = {}) {
        more.push_back(state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
            UsbLinkOptions options;
            options.backend = backend;
            return std::make_shared<UsbCustomHid>(options);
        }));
        start(width, height, std::move(more));
    }

    // What the platform received, in order.
    std::vector<std::string> platformReceived() const { return platformReceivedIn(logPath()); }

    // The link as the test waits on it: see SettledLink.
    SettledLink settled() {
        return {[this]() -> sim::SimulatedPlatform& { return backend->platform(); }, logPath(),
                [this] { return harness.container().read(usbHidProvider).state().succesIn; }};
    }

    std::shared_ptr<sim::SimulatedBackend> backend;

private:
    std::string logPath() const { return _dir.filePath(QStringLiteral("exchange.log")).toStdString(); }

    QTemporaryDir _dir;
};

} // namespace zelvo::testing
