#include "app/pages/top_bar/device_info/backend/receiver.h"

namespace zelvo {

void DeviceInformation::receiver(const CommandMsg& msg) {
    switch (msg.value) {
    case versions:
        _version.deviceVeceiver(msg);
        break;
    case life:
        _life.receiver(msg);
        break;
    case usbSound:
        _usbSound.receiver(msg);
        break;
    case dac:
        _dac.receiver(msg);
        break;
    case newBootloader:
        _version.bootloaderNewVersion(msg);
        break;
    default:
        break;
    }
}

void DeviceInformation::setDefault() {
    _version.setDefault();
    _life.setDefault();
    _dac.setDefault();
    _usbSound.setDefault();
}

} // namespace zelvo
