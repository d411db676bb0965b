#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "sim/simulated_backend.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/app/driver/settled_link.h"
#include "tests/sim/sim_link.h"
#include "tests/support/event_loop.h"
#include "tests/support/exchange_log.h"
#include "tests/support/link_threads.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zelvo::testing {

// The app-wide link of one container on a simulated platform, which logs
// every message that crosses it. The link's timers run on a manual clock;
// its workers are real threads.
class UsbLinkFixture : public DriverFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(_logDir.isValid());
        if (!backend) {
            sim::SimulatedBackendOptions options;
            options.logPath = logPath();
            backend = std::make_shared<sim::SimulatedBackend>(std::move(options));
        }
        DriverFixture::SetUp();
    }

    void TearDown() override {
        DriverFixture::TearDown();
        // A joined thread may linger in the process's task list for a moment.
        EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; })) << "a worker outlived its link";
    }

    std::vector<state::Override> overrides() override {
        return {state::overrideWith(usbCustomHidProvider,
                                    [this](state::ProviderContainer&) {
                                        return std::make_shared<UsbCustomHid>(linkOptions());
                                    }),
                state::overrideWithValue(clock::uiClockProvider, uiClock())};
    }

    // The clock of the container. Tests of models whose own timers must run
    // while the link talks (metadata reads, level publication, CAN periods)
    // take the program's clock instead.
    virtual std::shared_ptr<clock::UiClock> uiClock() { return manualClock; }
    static std::shared_ptr<clock::UiClock> programClock() {
        return std::shared_ptr<clock::UiClock>(&clock::UiClock::system(), [](clock::UiClock*) {});
    }

    virtual UsbLinkOptions linkOptions() {
        UsbLinkOptions options;
        options.backend = backend;
        return options;
    }

    std::string logPath() const { return _logDir.filePath("exchange.log").toStdString(); }

    // What the platform received, in order.
    std::vector<std::string> platformReceived() const { return platformReceivedIn(logPath()); }

    sim::SimulatedPlatform& platform() { return backend->platform(); }
    UsbCustomHid& link() { return usbHid(); }
    const InterfaceConnectionModel& hid() { return appRef.read(usbHidProvider).state(); }
    const ConnectionModel& connection() { return appRef.read(connectionState).state(); }
    void setAutoConnect(bool on) { appRef.read(connectionState).copyWith({.autoConnectionHid = on}); }

    bool connected() { return hid().status == WorkState::connected; }
    bool bothWorkersDown() {
        return hid().statusIn == WorkState::disconnected && hid().statusOut == WorkState::disconnected;
    }

    // Connects by the user's action, with auto-connect off, and waits for the
    // answers to the first requests (a screen's own reads on connect may
    // bring more at once).
    void connectByHand() {
        setAutoConnect(false);
        link().connectUsb();
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::connected; }));
        ASSERT_TRUE(waitFor([this] { return hid().succesIn >= kFirstAnswers; }));
    }

    // The link as the test waits on it: see SettledLink.
    SettledLink settled() {
        return {[this]() -> sim::SimulatedPlatform& { return platform(); }, logPath(),
                [this] { return hid().succesIn; }};
    }
    // Writes a message that the platform leaves unanswered and waits until
    // the platform has it: whatever was written before has arrived by then.
    // It counts as one more successful write.
    void passSentinel() { ASSERT_TRUE(settled().passSentinel()); }
    static constexpr const char* kSentinel = SettledLink::kSentinel;
    // Waits until every reply to what the tool wrote before has been handled.
    void settleLink() { ASSERT_TRUE(settled().settle()); }
    // Moves the manual clock on, the link settled before each step, until
    // `condition` holds.
    bool advanceUntil(const std::function<bool()>& condition,
                      clock::Duration step = std::chrono::milliseconds(20)) {
        return settled().advanceUntil(*manualClock, condition, step);
    }

    // Replies to "0 3" (device information) and "1 4" (every setting).
    static constexpr int64_t kFirstAnswers = 5 + 37;

    std::shared_ptr<sim::SimulatedBackend> backend;
    std::shared_ptr<clock::ManualClock> manualClock = std::make_shared<clock::ManualClock>();

private:
    QTemporaryDir _logDir;
};

} // namespace zelvo::testing
