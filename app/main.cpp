#include "app/main.h"

#include "app/brimlet/usb_backend_factory.h"
#include "app/components/navigation/sidebar_controller.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/translation/app_translations.h"
#include "app/driver/app_lifecycle_observer.h"
#include "app/engine/view/window_size_service.h"
#include "app/firmware/firmware_files.h"
#include "app/module_engine.h"
#include "app/pages/audio/backend/audio_out_preferences.h"
#include "app/pages/can_bus/backend/can_files.h"
#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "app/simulated_firmware_server.h"
#include "app/usb_backend_choice.h"
#include "app/zelvo_app.h"

#include <QCoreApplication>

namespace zelvo {

std::unique_ptr<QWidget> appMain(ModuleEngine& engine) {
    // Real devices or the simulated platform, by the environment, before the
    // link first talks USB.
    setUsbBackendFactory(createUsbBackend);
    // The program serves the native file channels on the engine's messenger.
    std::vector<state::Override> overrides = {
        state::overrideWithValue(canFilesProvider, std::make_shared<CanFiles>(engine.messenger())),
        state::overrideWithValue(firmwareFilesProvider, std::make_shared<FirmwareFiles>(engine.messenger()))};
    // A simulated run reaches a local firmware server of its own, and packs a
    // bare program with its platform's stand-in DSP image.
    if (std::optional<state::Override> firmwareServer = simulatedFirmwareServer())
        overrides.push_back(std::move(*firmwareServer));
    if (std::optional<state::Override> eeprom = simulatedEepromImage())
        overrides.push_back(std::move(*eeprom));
    return runApp(engine.windowSize(), std::make_shared<SettingsPreferencesStore>(), std::move(overrides));
}

std::unique_ptr<QWidget> runApp(engine::WindowSizeService& windowSize,
                                std::shared_ptr<PreferencesStore> store,
                                std::vector<state::Override> testOverrides) {
    QCoreApplication* application = QCoreApplication::instance();

    // The link is told when the application goes away. The observer lives as
    // long as the root it serves.
    auto observer = std::make_unique<AppLifecycleObserver>();
    if (application)
        observer->watchApplicationQuit(*application);

    // The locale is chosen once, from the saved one or the system's.
    appTranslations().initialize(*store);
    if (application)
        appTranslations().installToolkitTranslations(*application);

    windowSize.ensureInitialized();
    // Not awaited: the window takes these when the program shows it.
    windowSize.setSize(kWindowSize);
    windowSize.setMinimumSize(kWindowMinimumSize);
    windowSize.setMaximumSize(kWindowMaximumSize);

    std::vector<state::Override> overrides = {
        state::overrideWithValue(preferencesProvider, store),
        state::overrideWithValue(interfacePreferencesProvider, store),
        state::overrideWithValue(sidebarPreferencesProvider, store),
        state::overrideWithValue(audioOutPreferencesProvider, store),
        state::overrideWithValue(fmScanPreferencesProvider, store),
    };
    for (state::Override& o : testOverrides)
        overrides.push_back(std::move(o));
    auto container = std::make_unique<state::ProviderContainer>(std::move(overrides));
    auto scope = std::make_unique<state::ProviderScope>(std::move(container));
    observer.release()->setParent(scope.get());
    scope->setChild(new ZelvoApp(scope.get()));
    return scope;
}

} // namespace zelvo
