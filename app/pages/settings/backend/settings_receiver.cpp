#include "app/pages/settings/backend/settings_receiver.h"

namespace zelvo {

void GeneralSettings::receiver(const CommandMsg&) {}

void GeneralSettings::setDefault() {}

void Rtc::receiver(const CommandMsg&) {}

void Rtc::setDefault() {}

} // namespace zelvo
