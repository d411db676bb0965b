#pragma once

#include "app/driver/section_receiver.h"
#include "app/pages/top_bar/device_info/backend/dac_info.h"
#include "app/pages/top_bar/device_info/backend/life.h"
#include "app/pages/top_bar/device_info/backend/usb_sound_info.h"
#include "app/pages/top_bar/device_info/backend/version.h"

namespace zelvo {

// Receiver of the platform's device information replies (system command 3),
// held by the section-0 router. It routes a reply by its value to the record
// it describes: 0 versions, 2 lifetime figures, 3 USB sound information,
// 4 DAC information, 5 new bootloader version; other kinds are ignored. Its
// reset puts every record back to its defaults, the offered bootloader
// excepted.
class DeviceInformation : public ResettableReceiver {
public:
    enum Kind : int64_t { versions = 0, life = 2, usbSound = 3, dac = 4, newBootloader = 5 };

    void receiver(const CommandMsg& msg) override;
    void setDefault() override;

private:
    DeviceVersion _version;
    DeviceLife _life;
    DacInformation _dac;
    UsbSoundInformation _usbSound;
};

} // namespace zelvo
