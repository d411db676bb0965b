// The update tool inside the application, with its side menu or app bar, on
// a simulated platform of the older line and the demo firmware server.
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "sim/firmware_server/demo_firmware.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"
#include "tests/sim/sim_link.h"
#include "tests/support/layout_checks.h"

#include <QPushButton>

using namespace zelvo;
using namespace zelvo::testing;

// With the catalog loaded the page keeps to the window, at its narrowest, a
// middle width and the desktop size, in both themes: nothing is cut at the sides (the
// frames, the version list's arrow) and no button is squeezed.
TEST_F(ShellTest, TheOlderLinesCatalogKeepsToTheWindow) {
    sim::FirmwareWebServer server{testAuthority().issueLocalServer()};
    ASSERT_TRUE(server.listen());
    sim::serveDemoFirmware(server);
    std::shared_ptr<sim::SimulatedBackend> backend = simulatedBackend({platformSetup(6)});
    start(1300, 800,
          {state::overrideWith(usbCustomHidProvider,
                               [backend](state::ProviderContainer&) {
                                   UsbLinkOptions options;
                                   options.backend = backend;
                                   return std::make_shared<UsbCustomHid>(options);
                               }),
           state::overrideWithValue(
               firmwareServerProvider,
               std::make_shared<FirmwareServer>(server.authority(),
                                                QList<QSslCertificate>{testAuthority().certificate()}))});
    harness.container().read(usbCustomHidProvider).connectUsb();
    ASSERT_TRUE(waitFor([&] {
        return harness.container().read(connectionState).state().generalStatus == WorkState::connected;
    }));
    openAppSection(page(), QString::fromLatin1(routes::platform), SettingsTool(SettingsTool::update));
    settle();
    auto* check = page()->findChild<QPushButton*>(QStringLiteral("firmware-check"));
    ASSERT_NE(check, nullptr);
    check->click();
    ASSERT_TRUE(waitFor([&] { return page()->findChild<QPushButton*>(QStringLiteral("firmware-install")); }));
    for (const QSize size : {QSize(400, 600), QSize(900, 700), QSize(1300, 800)})
        for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
            const QString name = showAs("update-page", size, mode);
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(widgetsCutSideways(*harness.root), QStringList());
            EXPECT_EQ(buttonsCut(*harness.root), QStringList());
            keepScreenshot(*harness.root, name);
        }
}
