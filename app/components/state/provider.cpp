/*
 * Gives each new provider the next slot number, atomically, from zero.
 */
#include "app/components/state/provider.h"

#include <atomic>

namespace zelvo::state {

size_t ProviderBase::nextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

} // namespace zelvo::state
