#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"

namespace zelvo {

// The preferences store of the side menu, or none (the collapsed flag is then
// not kept between runs): holds nothing unless start-up gives it the opened store.
extern const state::Provider<PreferencesStore> sidebarPreferencesProvider;

} // namespace zelvo
