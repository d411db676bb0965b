/*
 * Defines the one global `AppRef`. `set` accepts a container only while none is held, and
 * `container()` throws `LateInitializationError` while none is held.
 */
#include "app/components/state/app_ref.h"

namespace zelvo {

AppRef appRef;

void AppRef::set(state::ProviderContainer* container) {
    if (_container)
        throw LateInitializationError(
            "LateInitializationError: Field 'appRef' has already been initialized.");
    _container = container;
}

state::ProviderContainer& AppRef::container() const {
    if (!_container)
        throw LateInitializationError("LateInitializationError: Field 'appRef' has not been initialized.");
    return *_container;
}

} // namespace zelvo
