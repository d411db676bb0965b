#pragma once

#include "app/pages/button/backend/button_model.h"

#include <string>
#include <string_view>

namespace zelvo {

// Applies one received section-6 message to the input list: "6 3 t id" and 13
// numbers (the settings of one input, replacing the listed one in place or
// appended), "6 4 t id" (an input just pressed or turned, added with the
// defaults of a new input) and "6 5 t id name" (the name of a listed input).
// A new ADC or CAN input gets `adcTolerance`, an encoder 10. Every check runs
// before the list changes: a message that fails one, or any other message,
// leaves the list as it was. True when the list changed.
bool mergeButtonPacket(ButtonList& list, std::string_view text, int64_t adcTolerance);

// "6 3=" and the 15 numbers of the input in wire order, without a trailing
// blank. An encoder has no hold or double press: those six places carry 0.
std::string buttonSettingsCommand(const OneButton& button);

// "6 3=t id 0 0 0 0 0 " (with the trailing blank the platform expects): the
// platform forgets the assignment of the input.
std::string buttonDeleteCommand(const OneButton& button);

// Whether the write command of the input fits one output report. One that
// does not is neither stored nor sent: the platform would get nothing, while
// the list would show an assignment it never received.
bool buttonSettingsFit(const OneButton& button);

} // namespace zelvo
