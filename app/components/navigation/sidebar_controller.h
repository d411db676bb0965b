#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

#include <memory>

namespace zelvo {

inline constexpr const char* kSidebarCollapsedKey = "interface.sidebarCollapsed";

// Whether the side menu is collapsed to its strip of icons. The flag is
// application-wide and kept in the preferences store when there is one.
class SidebarController : public state::StateNotifier<bool> {
public:
    // Starts from the stored flag; false when nothing is stored or there is no store.
    explicit SidebarController(std::shared_ptr<PreferencesStore> store);

    // Shows the other state at once, then stores it. Writes reach the store in
    // the order of the toggles; a failed one is ignored and the shown state stays.
    void toggle();

private:
    std::shared_ptr<PreferencesStore> _store;
};

// The preferences store of the side menu, or none (the collapsed flag is then
// not kept between runs): holds nothing unless start-up gives it the opened store.
extern const state::Provider<PreferencesStore> sidebarPreferencesProvider;
extern const state::Provider<SidebarController> sidebarCollapsedProvider;

} // namespace zelvo
