/*
 * Registers the provider that makes the away flag's notifier, false at first.
 */
#include "app/driver/platform_away.h"

namespace zelvo {

const state::Provider<PlatformAwayNotifier>
    platformAwayProvider("platformAwayProvider",
                         [](state::ProviderContainer&) { return std::make_shared<PlatformAwayNotifier>(); });

} // namespace zelvo
