/*
 * Defines a CAN section receiver that ignores every message it gets.
 */
#include "app/pages/can_bus/backend/can_reciever.h"

namespace zelvo {

void CanBus::receiver(const CommandMsg&) {}

} // namespace zelvo
