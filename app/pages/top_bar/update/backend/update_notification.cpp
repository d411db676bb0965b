#include "app/pages/top_bar/update/backend/update_notification.h"

namespace zelvo {

void updateNotification(const CommandMsg&) {}

} // namespace zelvo
