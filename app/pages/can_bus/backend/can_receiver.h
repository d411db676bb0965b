#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of section 3 (CAN bus): frames (command 0, value 0), the bus state
// (command 3) and the vehicle profile (command 6). The CAN state and the frame
// store outlive connections: this receiver is never reset.
class CanBus : public SectionReceiver {
public:
    void receiver(const CommandMsg& msg) override;
};

} // namespace zelvo
