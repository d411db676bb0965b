#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"

#include <cstdint>
#include <map>

namespace zelvo {

// The delays of the platform's USB port timers: timer type (3 for port 1,
// 4 for port 2) to milliseconds. An absent entry has not been read since the
// last reset.
class UsbTimers : public state::StateNotifier<std::map<int, int64_t>> {
public:
    explicit UsbTimers(DeviceCommandSender sender);

    // Takes a timer reply (general command 10).
    virtual void receive(const CommandMsg& msg);
    // Forgets every delay.
    virtual void reset();

private:
    DeviceCommandSender _sender;
};

extern const state::Provider<UsbTimers> usbTimersProvider;

} // namespace zelvo
