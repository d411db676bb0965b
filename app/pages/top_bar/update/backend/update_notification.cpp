/*
 * Routes each platform update notice by its code. A code equal to one of the three bootloader
 * results first goes to the update view state, and then every code, those three included, is
 * posted to the install provider.
 */
#include "app/pages/top_bar/update/backend/update_notification.h"

#include "app/components/state/app_ref.h"
#include "app/pages/top_bar/update/backend/firmware_install.h"
#include "app/pages/top_bar/update/backend/update_view.h"

namespace zelvo {

void updateNotification(const CommandMsg& msg) {
    // Notices that arrive before the app reference is set are dropped.
    if (!appRef.isSet())
        return;
    const int64_t code = msg.value;
    // The bootloader's results are the UI's; the upload worker sees every notice.
    for (UpdateStatus result : {UpdateStatus::noBootloaderUpdateRequired,
                                UpdateStatus::bootloaderUpdatedSucces, UpdateStatus::bootloaderUpdateFail}) {
        if (code == static_cast<int64_t>(result))
            appRef.read(frimwareUpdateViewPrdr).bootloaderReported(result);
    }
    appRef.read(firmwareInstallProvider).post(code);
}

} // namespace zelvo
