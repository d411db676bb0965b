#include "app/pages/fm_radio/backend/radio_receiver.h"

#include "app/components/state/app_ref.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_provider.h"

namespace zelvo {

void FmRadio::receiver(const CommandMsg& msg) {
    if (!appRef.isSet())
        return;
    if (msg.command >= fmScanState && msg.command <= fmScanControl)
        appRef.read(fmScanProvider).receive(msg.text);
    else
        appRef.read(fmRadioPrdr).receive(msg);
}

void FmRadio::setDefault() {
    if (appRef.isSet())
        appRef.read(fmRadioPrdr).reset();
}

} // namespace zelvo
