#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of the register tool's notices (general command 9): the platform
// tells that the chosen chip is not supported or not found. Never reset.
class RxRegister : public SectionReceiver {
public:
    void receiver(const CommandMsg& msg) override;
};

} // namespace zelvo
