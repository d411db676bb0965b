#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

#include <string>

namespace zelvo {

// The last text notice of the platform (the register tool's "chip not
// supported" and "chip not found"); empty until one arrives.
class NotificationMessage : public state::StateNotifier<std::string> {
public:
    NotificationMessage() : StateNotifier(std::string()) {}
    // Out of line: inlined into a caller that passes a literal, GCC 12 at -O3
    // takes the comparison with the current text for a read of an
    // uninitialised temporary.
    void setText(std::string text);
};

extern const state::Provider<NotificationMessage> platformNotification;

} // namespace zelvo
