#pragma once

#include "app/driver/command_msg.h"

namespace zelvo {

// Takes the platform's routing reply (system command 5) into the connection
// state.
void setConnectionState(const CommandMsg& msg);

} // namespace zelvo
