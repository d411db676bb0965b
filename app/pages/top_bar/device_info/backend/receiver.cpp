/*
 * Both methods of DeviceInformation have empty bodies and return immediately.
 */
#include "app/pages/top_bar/device_info/backend/receiver.h"

namespace zelvo {

void DeviceInformation::receiver(const CommandMsg&) {}

void DeviceInformation::setDefault() {}

} // namespace zelvo
