#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"

#include <stdexcept>

namespace zelvo {

// The tool's preferences store. Start-up overrides it with the store it opened
// (tests with an in-memory one); reading it without an override fails.
extern const state::Provider<PreferencesStore> preferencesProvider;

class PreferencesNotReadyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace zelvo
