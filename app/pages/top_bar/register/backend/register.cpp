#include "app/pages/top_bar/register/backend/register.h"

#include "app/components/state/app_ref.h"
#include "app/driver/platform_notification.h"

namespace zelvo {

namespace {
constexpr int64_t kNotSupported = 2;
constexpr int64_t kNotFound = 3;
} // namespace

void RxRegister::receiver(const CommandMsg& msg) {
    if (!appRef.isSet())
        return;
    if (msg.value == kNotSupported)
        appRef.read(platformNotification).setText("Выбранная микросхема не поддерживается");
    else if (msg.value == kNotFound)
        appRef.read(platformNotification).setText("Выбранная микросхема не найдена");
}

} // namespace zelvo
