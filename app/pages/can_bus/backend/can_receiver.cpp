#include "app/pages/can_bus/backend/can_receiver.h"

namespace zelvo {

void CanBus::receiver(const CommandMsg&) {}

} // namespace zelvo
