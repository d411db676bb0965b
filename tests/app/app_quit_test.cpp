#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "sim/features/routing.h"
#include "tests/sim/sim_link.h"
#include "tests/support/app_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/link_threads.h"
#include "tests/support/sent_commands.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace zelvo;
using zelvo::testing::AppHarness;
using namespace std::chrono_literals;

namespace {

// The whole application, its window shown offscreen with the console
// following, connected to a simulated platform that holds the tool's writes
// while its queue of reports for the tool is full.
struct FloodedApp {
    void start(std::chrono::milliseconds writeDelay) {
        backend = zelvo::testing::simulatedBackend();
        backend->platform().setWriteDelay(writeDelay);
        harness.store->setBool(kAutoConnectUsbHidPreference, false);
        harness.start({state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
            UsbLinkOptions options;
            options.backend = backend;
            options.clock = std::make_shared<clock::ManualClock>();
            return std::make_shared<UsbCustomHid>(options);
        })});
        harness.root->resize(1300, 800);
        harness.root->show();
        harness.app().navigator()->pushNamed(routes::console);
        usbHid().connectUsb();
        ASSERT_TRUE(zelvo::testing::waitFor(
            [] { return appRef.read(connectionState).state().generalStatus == WorkState::connected; }));
    }

    sim::SimulatedPlatform& platform() { return backend->platform(); }

    // Commands go to the writer faster than the link carries them, each
    // answered with a long reply, until the platform holds a write off for
    // want of room for its replies.
    bool flood() {
        return zelvo::testing::waitFor([this] {
            if (platform().waitingWrites() > 0 &&
                platform().queuedReports() > sim::kSimQueueReports - sim::kSimReplyRoom + kHeldMargin)
                return true;
            for (int i = 0; i < 8; ++i)
                zelvo::testing::sendAsPage("1 4");
            return false;
        });
    }

    int noticesHeard() {
        int notices = 0;
        platform().inspect<sim::SimRouting>([&](sim::SimRouting& r) { notices = r.disconnectNotices; });
        return notices;
    }

    // Reports the reader may still take between the look and the quit,
    // however late the UI thread gets its turn.
    static constexpr size_t kHeldMargin = 32;

    // Made first, gone last: the application's link holds it.
    std::shared_ptr<sim::SimulatedBackend> backend;
    AppHarness harness;
};

} // namespace

// Nobody but the reader takes the platform's reports, so a reader stopped
// while the writer flushes would leave the write in flight, and the notice
// behind it, held until the flush ends. The notice heard is the notice written
// before the flush's end: the writer ends on it rather than on its time.
TEST(AppQuit, UnderAFloodThePlatformHearsTheNoticeEveryTime) {
    struct Case {
        const char* name;
        std::chrono::milliseconds writeDelay;
        bool levels;
    };
    const Case cases[] = {
        {"fast platform, levels streaming", 0ms, true},
        {"one report a millisecond, levels streaming", 1ms, true},
        {"fast platform, no levels", 0ms, false},
        {"one report a millisecond, no levels", 1ms, false},
    };
    constexpr int kQuits = 20;
    for (int quit = 0; quit < kQuits; ++quit) {
        const Case& c = cases[quit % std::size(cases)];
        SCOPED_TRACE(std::string(c.name) + ", quit " + std::to_string(quit));
        FloodedApp rig;
        ASSERT_NO_FATAL_FAILURE(rig.start(c.writeDelay));
        if (c.levels) {
            zelvo::testing::sendAsPage("4 2=32 1");
            ASSERT_TRUE(
                zelvo::testing::waitFor([] { return appRef.read(levelDetectorPrdr).state().sequence >= 2; }));
        }
        ASSERT_TRUE(rig.flood()) << "the platform never held a write off";
        ASSERT_TRUE(
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        EXPECT_EQ(rig.noticesHeard(), 1);
        EXPECT_EQ(rig.backend->openHandleCount(), 0);
        EXPECT_TRUE(zelvo::testing::waitFor([] { return zelvo::testing::linkThreadCount() == 0; }));
    }
}
