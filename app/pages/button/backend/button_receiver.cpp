#include "app/pages/button/backend/button_receiver.h"

namespace zelvo {

void ExternalControl::receiver(const CommandMsg&) {}

void ExternalControl::setDefault() {}

} // namespace zelvo
