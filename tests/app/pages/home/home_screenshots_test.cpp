/*
 * Runs the whole program against a simulated platform over a USB link and checks the home page,
 * which is the first route, in both themes: first while connected with the level meters moving,
 * then after the platform is unplugged. startConnected must come first. It swaps the HID provider
 * for one built on this fixture's backend, connects by hand, waits for the connected state and
 * turns the level detector on. run chains the two states, and keep switches the theme, waits out
 * the background fade, checks the panel titles' colour and saves a grab of the root when
 * ZELVO_SCREENSHOT_DIR is set.
 */
#include "app/components/controls/signal_level_meter.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/home/view/home_dashboard.h"
#include "app/pages/home/view/home_level_meters.h"
#include "app/pages/home/view/home_page.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/sim/sim_link.h"
#include <QLabel>

#include <QDir>

namespace zelvo::testing {
namespace {

// The whole program on a simulated platform whose level detector streams; the
// home page is its first route.
class HomeScreens : public ShellTest {
protected:
    void startConnected(int width, int height) {
        // Auto-connect is turned off here; the test opens the link itself with connectUsb below.
        harness.store->setBool(kAutoConnectUsbHidPreference, false);
        // Each UsbCustomHid the provider builds uses this fixture's backend, the same platform
        // that run() later unplugs.
        start(width, height, {state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
                  UsbLinkOptions options;
                  options.backend = backend;
                  return std::make_shared<UsbCustomHid>(options);
              })});
        usbHid().connectUsb();
        ASSERT_TRUE(zelvo::testing::waitFor([this] { return connected(); }));
        // The detector is set only once the link is connected; moving() then waits for its
        // readings to reach the meters.
        harness.container().read(soundSettingsPrdr).setLevelDetector();
    }
    void run(int width, int height);
    bool connected() {
        return harness.container().read(connectionState).state().generalStatus == WorkState::connected;
    }
    Home* home() { return qobject_cast<Home*>(navigator().pageOf(navigator().current())); }
    PlatformMeters* meters() {
        return home()->controls()->dashboard()->shownBox()->content()->findChild<PlatformMeters*>(
            QStringLiteral("home-meters"));
    }
    bool moving() {
        // Either a missing meters widget or one that is not a HomeLevelMeters counts as not
        // moving.
        auto* m = meters() ? qobject_cast<HomeLevelMeters*>(meters()->meters()) : nullptr;
        return m && m->meter(0)->level() > 0;
    }
    void keep(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        // Dark comes before light, so each run leaves the page in the light theme.
        for (auto [mode, theme] :
             {std::pair{ThemeMode::dark, "dark"}, std::pair{ThemeMode::light, "light"}}) {
            harness.container().read(interfaceThemeProvider).select(mode);
            settle();
            // The dashboard's background fades to the theme's colour.
            HomeDashboard* dashboard = home()->controls()->dashboard();
            // A single check would catch the background mid-fade; waitFor polls until it equals
            // the theme's page colour.
            EXPECT_TRUE(zelvo::testing::waitFor(
                [dashboard] { return dashboard->background() == appColors(dashboard).pageBackground(); }));
            // The panels' titles inside the scaled box follow a live switch.
            for (auto* title :
                 dashboard->shownBox()->content()->findChildren<QLabel*>(QStringLiteral("home-panel-title")))
                EXPECT_EQ(title->palette().color(QPalette::WindowText), appColors(dashboard).primaryText())
                    << theme << ' ' << title->text().toStdString();
            // Without the variable the theme checks still run but nothing is written; a file is
            // named like home_1300x800_connected_dark.png.
            if (!dir.isEmpty())
                harness.root->grab().save(QDir(dir).filePath(name + QLatin1Char('_') + theme + ".png"));
        }
    }

    std::shared_ptr<sim::SimulatedBackend> backend = zelvo::testing::simulatedBackend();
};

// Looked at: the page connected with moving meters, then after an unplug.
void HomeScreens::run(int width, int height) {
    startConnected(width, height);
    ASSERT_NE(home(), nullptr);
    EXPECT_TRUE(zelvo::testing::waitFor([this] { return moving(); })) << width;
    keep(QStringLiteral("home_%1x%2_connected").arg(width).arg(height));
    backend->platform().unplug();
    ASSERT_TRUE(zelvo::testing::waitFor([this] { return !connected(); }));
    settle();
    // After the unplug and a settle, the first meter must read zero or the meters widget must be
    // gone.
    EXPECT_FALSE(moving());
    keep(QStringLiteral("home_%1x%2_disconnected").arg(width).arg(height));
}

TEST_F(HomeScreens, DesktopConnectedThenUnplugged) {
    run(1300, 800);
}

TEST_F(HomeScreens, NarrowConnectedThenUnplugged) {
    // 500 pixels is under the dashboard's 900-pixel switch, so this run shows the narrow form.
    run(500, 800);
}

} // namespace
} // namespace zelvo::testing
