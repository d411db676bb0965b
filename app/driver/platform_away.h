#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

namespace zelvo {

// Whether a step of the tool's own has taken the platform off the link and
// waits for it to come back: an update switching it into its bootloader, or
// its restart into a newly installed program. While it is, a link that is
// down is that step and not a fault: the shell says so instead of alarming.
class PlatformAwayNotifier : public state::StateNotifier<bool> {
public:
    PlatformAwayNotifier() : StateNotifier(false) {}
    void setAway(bool away) { setState(away); }
};

extern const state::Provider<PlatformAwayNotifier> platformAwayProvider;

} // namespace zelvo
