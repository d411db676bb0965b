#include "app/zelvo_app.h"

#include "app/app_routes.h"
#include "app/components/clock/ui_clock.h"
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/translation/app_translations.h"
#include "app/components/utilities/my_custom_scroll_behavior.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/channel_metadata.h"
#include "app/pages/connection/backend/connection_actions.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zelvo {

namespace {
// Set before anything else runs, so that a second build never starts a second run.
bool appInitializationStarted = false;
} // namespace

void appInitialization(state::ProviderContainer& root) {
    if (appInitializationStarted)
        return;
    appInitializationStarted = true;
    appRef.set(&root);

    const std::shared_ptr<PreferencesStore> store = root.readShared(preferencesProvider);
    if (!store->getBool(kAutoConnectUsbHidPreference)) {
        try {
            store->setBool(kAutoConnectUsbHidPreference, true);
        } catch (const std::exception&) {
            // Read again below: still missing, so the link is left alone.
        }
    }
    const std::optional<bool> autoConnect = store->getBool(kAutoConnectUsbHidPreference);
    if (!autoConnect)
        return;
    if (*autoConnect)
        usbHid().startAutoConnect();
    root.read(connectionState).copyWith({.autoConnectionHid = *autoConnect});
}

void resetAppInitializationForTests() {
    appInitializationStarted = false;
}

ZelvoApp::ZelvoApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("zelvo-app"));
    state::ProviderContainer& container = state::ProviderScope::containerOf(this);
    appInitialization(container);
    // The channel metadata follows the connection from the first connect on.
    container.read(audioChannelMetadataProvider);

    setLocale(QLocale(QString::fromStdString(appTranslations().locale())));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application) {
        // The chosen theme is applied now and again, without transition, on every change.
        _theme = std::make_unique<ApplicationTheme>(*application, container.read(interfaceThemeProvider));
        _scrollBehavior = std::make_unique<MyCustomScrollBehavior>(*application);
        _wheelPolicy = std::make_unique<WheelPolicy>(*application, container.read(clock::uiClockProvider));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _navigator = new Navigator(appRoutes(), QString::fromLatin1(routes::home), this);
    layout->addWidget(_navigator);
}

ZelvoApp::~ZelvoApp() {
    // The pages go before the theme and scroll behaviour they were made under.
    delete _navigator;
}

} // namespace zelvo
