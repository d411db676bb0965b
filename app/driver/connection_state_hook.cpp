/*
 * Gives the routing-reply hand-off a body that ignores its message and changes no state.
 */
#include "app/driver/connection_state_hook.h"

namespace zelvo {

void setConnectionState(const CommandMsg&) {}

} // namespace zelvo
