/*
 * Stores and restores the interface theme mode by name, and decides whether a mode shows the light
 * theme. The controller starts from the stored name, falling back to dark for a missing or unknown
 * one. On each new choice it updates its state before writing the name back. The preferences
 * provider must be overridden before its first read, and the theme provider builds the controller
 * from it.
 */
#include "app/components/theme/interface_theme.h"

#include "app/components/state/state_error.h"

namespace zelvo {

namespace {
constexpr ThemeMode kAllModes[] = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};
}

const char* themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::system:
        return "system";
    case ThemeMode::light:
        return "light";
    case ThemeMode::dark:
        return "dark";
    }
    // Reached only when `mode` matches no case; it is named as dark.
    return "dark";
}

std::optional<ThemeMode> themeModeFromName(const std::string& name) {
    for (ThemeMode mode : kAllModes)
        if (name == themeModeName(mode))
            return mode;
    return std::nullopt;
}

ThemeMode loadThemeMode(const PreferencesStore& store) {
    auto stored = store.getString(kInterfaceThemeKey);
    if (!stored)
        return ThemeMode::dark;
    return themeModeFromName(*stored).value_or(ThemeMode::dark);
}

bool showsLightTheme(ThemeMode mode, bool systemPrefersDark) {
    switch (mode) {
    case ThemeMode::light:
        return true;
    case ThemeMode::dark:
        return false;
    case ThemeMode::system:
        return !systemPrefersDark;
    }
    return false;
}

InterfaceThemeController::InterfaceThemeController(std::shared_ptr<PreferencesStore> store)
    : StateNotifier(loadThemeMode(*store)), _store(std::move(store)) {}

void InterfaceThemeController::select(ThemeMode mode) {
    // Picking the current mode again writes nothing to the store.
    if (mode == state())
        return;
    // The state changes first, so listeners see the choice even when the write below fails.
    setState(mode);
    try {
        _store->setString(kInterfaceThemeKey, themeModeName(mode));
    } catch (const std::exception&) {
        // The choice stays for this run; the next start reads what the store holds.
    }
}

const state::Provider<PreferencesStore>
    interfacePreferencesProvider("interfacePreferencesProvider",
                                 [](state::ProviderContainer&) -> std::shared_ptr<PreferencesStore> {
                                     throw StateError("Interface preferences must be loaded before runApp");
                                 });

const state::Provider<InterfaceThemeController>
    interfaceThemeProvider("interfaceThemeProvider", [](state::ProviderContainer& c) {
        return std::make_shared<InterfaceThemeController>(c.readShared(interfacePreferencesProvider));
    });

} // namespace zelvo
