/*
 * Provides a null preferences-store pointer by default; the audio outputs only get a store once
 * start-up supplies the opened one.
 */
#include "app/pages/audio/backend/audio_out_preferences.h"

namespace zelvo {

const state::Provider<PreferencesStore>
    audioOutPreferencesProvider("audioOutPreferencesProvider", [](state::ProviderContainer&) {
        return std::shared_ptr<PreferencesStore>();
    });

} // namespace zelvo
