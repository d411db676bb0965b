#include "app/driver/platform_notification.h"

namespace zelvo {

void NotificationMessage::setText(std::string text) { setState(std::move(text)); }

const state::Provider<NotificationMessage>
    platformNotification("platformNotification",
                         [](state::ProviderContainer&) { return std::make_shared<NotificationMessage>(); });

} // namespace zelvo
