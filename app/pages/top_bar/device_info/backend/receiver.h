#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of the platform's device information replies (system command 3),
// held by the section-0 router. It routes a reply by its value to the record
// it describes: 0 versions, 2 lifetime figures, 3 USB sound information,
// 4 DAC information, 5 new bootloader version. Its reset puts every record
// back to its defaults.
class DeviceInformation : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

} // namespace zelvo
