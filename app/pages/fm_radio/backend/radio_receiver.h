#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of section 7 (FM radio): commands 14 to 16 belong to the band
// scan, every other one to the tuner model. Its reset puts the tuner model
// back to its defaults; the scan is not touched. It holds no state.
class FmRadio : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

} // namespace zelvo
