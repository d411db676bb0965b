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
    void setText(std::string text) { setState(std::move(text)); }
};

extern const state::Provider<NotificationMessage> platformNotification;

} // namespace zelvo
