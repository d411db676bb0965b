/*
 * Registers the provider that makes the notifier of the platform's last text notice.
 */
#include "app/driver/platform_notification.h"

namespace zelvo {

const state::Provider<NotificationMessage>
    platformNotification("platformNotification",
                         [](state::ProviderContainer&) { return std::make_shared<NotificationMessage>(); });

} // namespace zelvo
