/*
 * Defines the FM scan preferences provider; its factory returns an empty shared_ptr, so reading it
 * yields no store.
 */
#include "app/pages/fm_radio/backend/fm_scan_preferences.h"

namespace zelvo {

const state::Provider<PreferencesStore>
    fmScanPreferencesProvider("fmScanPreferencesProvider",
                              [](state::ProviderContainer&) { return std::shared_ptr<PreferencesStore>(); });

} // namespace zelvo
