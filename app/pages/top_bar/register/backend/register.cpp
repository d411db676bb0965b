/*
 * Shows the platform's register notices to the user: a not-supported or not-found value sets the
 * platform notification's text, and any other value, or an unset app reference, does nothing.
 */
#include "app/pages/top_bar/register/backend/register.h"

#include "app/components/state/app_ref.h"
#include "app/driver/platform_notification.h"
#include "app/pages/top_bar/register/backend/register_model.h"

namespace zelvo {

void RxRegister::receiver(const CommandMsg& msg) {
    if (!appRef.isSet())
        return;
    if (msg.value == kRegisterNotSupported)
        appRef.read(platformNotification).setText("Выбранная микросхема не поддерживается");
    else if (msg.value == kRegisterNotFound)
        appRef.read(platformNotification).setText("Выбранная микросхема не найдена");
}

} // namespace zelvo
