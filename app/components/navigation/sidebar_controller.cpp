#include "app/components/navigation/sidebar_controller.h"

namespace zelvo {

namespace {
bool storedFlag(const std::shared_ptr<PreferencesStore>& store) {
    return store ? store->getBool(kSidebarCollapsedKey).value_or(false) : false;
}
} // namespace

SidebarController::SidebarController(std::shared_ptr<PreferencesStore> store)
    : StateNotifier(storedFlag(store)), _store(std::move(store)) {}

void SidebarController::toggle() {
    const bool collapsed = !state();
    setState(collapsed);
    if (!_store)
        return;
    // The store writes synchronously, so each write ends before the next toggle.
    try {
        _store->setBool(kSidebarCollapsedKey, collapsed);
    } catch (const std::exception&) {
        // The state stays as shown; the next start reads what the store holds.
    }
}

const state::Provider<PreferencesStore>
    sidebarPreferencesProvider("sidebarPreferencesProvider",
                               [](state::ProviderContainer&) { return std::shared_ptr<PreferencesStore>(); });

const state::Provider<SidebarController>
    sidebarCollapsedProvider("sidebarCollapsedProvider", [](state::ProviderContainer& c) {
        return std::make_shared<SidebarController>(c.readShared(sidebarPreferencesProvider));
    });

} // namespace zelvo
