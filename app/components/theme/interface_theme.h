#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

#include <memory>
#include <optional>
#include <string>

namespace zelvo {

// The user's choice of interface theme; `system` follows the operating system.
enum class ThemeMode { system, light, dark };

inline constexpr const char* kInterfaceThemeKey = "interface.theme";

// "system", "light" or "dark": the stored text of a mode.
const char* themeModeName(ThemeMode mode);
// Exact, case-sensitive inverse of themeModeName.
std::optional<ThemeMode> themeModeFromName(const std::string& name);
// The stored mode; `dark` when nothing or an unknown text is stored.
ThemeMode loadThemeMode(const PreferencesStore& store);

// Whether the light theme is shown for a mode, given the operating system's
// preference.
bool showsLightTheme(ThemeMode mode, bool systemPrefersDark);

// Holds the chosen theme mode and stores every change of it.
class InterfaceThemeController : public state::StateNotifier<ThemeMode> {
public:
    explicit InterfaceThemeController(std::shared_ptr<PreferencesStore> store);

    // A different mode is shown at once, then written; choosing the current
    // mode writes nothing. A failed write keeps the new mode for this run.
    void select(ThemeMode mode);
    using StateNotifier::select;

private:
    std::shared_ptr<PreferencesStore> _store;
};

// The preferences store of the interface settings. Start-up must override it;
// reading it otherwise fails with a StateError.
extern const state::Provider<PreferencesStore> interfacePreferencesProvider;
extern const state::Provider<InterfaceThemeController> interfaceThemeProvider;

} // namespace zelvo
