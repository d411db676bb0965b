#pragma once

#include "app/components/state/provider.h"

#include <stdexcept>

namespace zelvo {

// The app-wide handle: the root application's own handle on the provider
// container, through which code that is not a screen reaches state. Set once.
class AppRef {
public:
    // Fails with a late-initialisation error when already set; the first
    // handle stays.
    void set(state::ProviderContainer* container);
    bool isSet() const { return _container != nullptr; }

    state::ProviderContainer& container() const;
    state::ProviderContainer* operator->() const { return &container(); }

    template <class T> T& read(const state::Provider<T>& provider) const {
        return container().read(provider);
    }

    // Test fixtures build one container per test and release the handle after it.
    void releaseForTests() { _container = nullptr; }

private:
    state::ProviderContainer* _container = nullptr;
};

class LateInitializationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

extern AppRef appRef;

} // namespace zelvo
