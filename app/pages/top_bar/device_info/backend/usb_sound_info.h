#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

#include <string>

namespace zelvo {

// The versions of the platform's USB audio interface ("-" until they
// arrive). The two further words of the reply are kept but shown nowhere.
struct UsbSoundModel {
    std::string firmware = "-";
    std::string bootloader = "-";
    std::string extra1 = "-";
    std::string extra2 = "-";

    bool operator==(const UsbSoundModel&) const = default;
};

class UsbSoundNotifier : public state::StateNotifier<UsbSoundModel> {
public:
    UsbSoundNotifier() : StateNotifier(UsbSoundModel{}) {}
    void update(std::string firmware, std::string bootloader, std::string extra1, std::string extra2);
    void updateModel() { setState(UsbSoundModel{}); }
};

extern const state::Provider<UsbSoundNotifier> usbSoundInfoPrdr;

// Takes "0 3 3 firmware bootloader extra1 extra2".
class UsbSoundInformation {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

} // namespace zelvo
