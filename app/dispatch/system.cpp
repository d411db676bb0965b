/*
 * Routes each system-section message by its command number to one of three targets, and fills any
 * target left empty at construction with the application's own, so routing never meets an empty
 * handler or a null pointer. Other commands are dropped, and a reset reaches only the device
 * information.
 */
#include "app/dispatch/system.h"

#include "app/driver/connection_state.h"
#include "app/pages/top_bar/update/backend/update_notification.h"

#include <utility>

namespace zelvo {

System::System(Targets targets) : _targets(std::move(targets)) {
    if (!_targets.deviceInformation)
        _targets.deviceInformation = std::make_unique<DeviceInformation>();
    if (!_targets.updateNotice)
        _targets.updateNotice = updateNotification;
    if (!_targets.routingReply)
        _targets.routingReply = setConnectionState;
}

void System::receiver(const CommandMsg& msg) {
    switch (msg.command) {
    case updateNotice:
        _targets.updateNotice(msg);
        break;
    case deviceInformation:
        _targets.deviceInformation->receiver(msg);
        break;
    case routingReply:
        _targets.routingReply(msg);
        break;
    default:
        break;
    }
}

void System::setDefault() {
    _targets.deviceInformation->setDefault();
}

} // namespace zelvo
