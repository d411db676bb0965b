#include "app/components/navigation/sidebar_controller.h"

namespace zelvo {

const state::Provider<PreferencesStore>
    sidebarPreferencesProvider("sidebarPreferencesProvider",
                               [](state::ProviderContainer&) { return std::shared_ptr<PreferencesStore>(); });

} // namespace zelvo
