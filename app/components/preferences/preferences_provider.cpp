/*
 * Defines the preferences provider with a factory that throws on every call. As a result, a
 * container in which the provider has not been overridden cannot produce a store.
 */
#include "app/components/preferences/preferences_provider.h"

#include <memory>

namespace zelvo {

const state::Provider<PreferencesStore>
    preferencesProvider("preferencesProvider",
                        [](state::ProviderContainer&) -> std::shared_ptr<PreferencesStore> {
                            throw PreferencesNotReadyError(
                                "preferencesProvider is not set up: start-up overrides it with the store");
                        });

} // namespace zelvo
