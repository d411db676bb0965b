#pragma once

#include "app/driver/command_msg.h"

namespace zelvo {

// Handles the platform's update notices (system command 1, the notice code in
// the value): a bootloader update's answer goes to the update state
// (`UpdateViewNotifier::bootloaderReported`), and every code to the running
// upload worker of the older device line.
void updateNotification(const CommandMsg& msg);

} // namespace zelvo
