/*
 * Routes section-1 messages by command number to the receivers it owns, or to the USB timers
 * provider held in the app state.
 */
#include "app/dispatch/rx_general.h"

#include "app/components/state/app_ref.h"
#include "app/pages/settings/backend/usb_timers.h"

#include <utility>

namespace zelvo {

RxGeneral::RxGeneral(Receivers receivers) : _receivers(std::move(receivers)) {
    // Missing receivers are made before any message arrives, so receiver and setDefault use them
    // without null checks.
    makeIfMissing(_receivers.exchangeLog);
    makeIfMissing(_receivers.registers);
    makeIfMissing(_receivers.settings);
    makeIfMissing(_receivers.rtc);
}

void RxGeneral::receiver(const CommandMsg& msg) {
    switch (msg.command) {
    case settings:
        _receivers.settings->receiver(msg);
        break;
    case registerNotice:
        _receivers.registers->receiver(msg);
        break;
    case usbTimers:
        // The provider is reached through appRef only while it is set; before that, a timers
        // message is dropped.
        if (appRef.isSet())
            appRef.read(usbTimersProvider).receive(msg);
        break;
    case clock:
        _receivers.rtc->receiver(msg);
        break;
    default:
        break;
    }
}

void RxGeneral::setDefault() {
    _receivers.settings->setDefault();
    if (appRef.isSet())
        appRef.read(usbTimersProvider).reset();
    _receivers.rtc->setDefault();
}

} // namespace zelvo
