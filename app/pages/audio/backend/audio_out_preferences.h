#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"

namespace zelvo {

// The preferences store of the audio outputs, or none: holds nothing unless
// start-up gives it the opened store.
extern const state::Provider<PreferencesStore> audioOutPreferencesProvider;

} // namespace zelvo
