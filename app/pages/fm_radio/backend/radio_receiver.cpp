/*
 * Defines FmRadio's receiver and setDefault overrides with empty bodies.
 */
#include "app/pages/fm_radio/backend/radio_receiver.h"

namespace zelvo {

void FmRadio::receiver(const CommandMsg&) {}

void FmRadio::setDefault() {}

} // namespace zelvo
