#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"

#include <QSize>
#include <QWidget>
#include <memory>
#include <vector>

namespace zelvo {

class ModuleEngine;
namespace engine {
class WindowSizeService;
}

// The window the application asks for, in logical pixels.
inline constexpr QSize kWindowSize{1300, 800};
inline constexpr QSize kWindowMinimumSize{400, 600};
inline constexpr QSize kWindowMaximumSize{1300, 1000};

// The application entry: prepares the process-wide services in their order
// (lifecycle observer, translations and the saved locale, the preferences
// store in the user's configuration folder, the window size) and returns the
// root view: the app-wide provider container with the root application.
std::unique_ptr<QWidget> appMain(ModuleEngine& engine);

// The entry with a given preferences store: for appMain and for tests, which
// may add overrides of their own (a link on a simulated platform, say).
std::unique_ptr<QWidget> runApp(engine::WindowSizeService& windowSize,
                                std::shared_ptr<PreferencesStore> store,
                                std::vector<state::Override> testOverrides = {});

} // namespace zelvo
