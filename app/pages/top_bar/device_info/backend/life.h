#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

#include <string>

namespace zelvo {

// The running firmware's release and the platform's resource counters, as
// the platform sent them ("-" until they arrive). `releaseKind` is "0" for a
// stable and "1" for an experimental release; `uptime` is the total working
// time in seconds, formatted only for display.
struct DeviceLifeModel {
    std::string releaseDate = "-";
    std::string releaseKind = "-";
    std::string flashWrites = "-";
    std::string eepromWrites = "-";
    std::string uptime = "-";

    bool operator==(const DeviceLifeModel&) const = default;
};

class DeviceLifeNotifier : public state::StateNotifier<DeviceLifeModel> {
public:
    DeviceLifeNotifier() : StateNotifier(DeviceLifeModel{}) {}
    void update(std::string releaseDate, std::string releaseKind, std::string flashWrites,
                std::string eepromWrites, std::string uptime);
    void updateModel() { setState(DeviceLifeModel{}); }
};

extern const state::Provider<DeviceLifeNotifier> deviceLifePrdr;

// Takes "0 3 2 date kind flash eeprom seconds".
class DeviceLife {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

} // namespace zelvo
