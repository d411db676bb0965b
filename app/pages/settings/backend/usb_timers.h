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
// last reset. One timer serves a port both after start-up and after reversing.
class UsbTimers : public state::StateNotifier<std::map<int, int64_t>> {
public:
    static constexpr int kPort1 = 3;
    static constexpr int kPort2 = 4;
    // The longest delay the tool sets; a reply may report more.
    static constexpr int64_t kMaxSetMilliseconds = 30'000;
    // The largest delay a reply may carry (the 32-bit all-ones word is no delay).
    static constexpr int64_t kMaxReportedMilliseconds = 4'294'967'294;

    static constexpr int typeOfPort(int port) { return port + 2; }
    static constexpr bool isTimerType(int64_t type) { return type == kPort1 || type == kPort2; }

    explicit UsbTimers(DeviceCommandSender sender);

    // Asks the platform for one timer: "1 10 t".
    void request(int type);
    // Sets one timer to 0..30000 ms and sends "1 10=t ms"; anything else is
    // ignored.
    void setMilliseconds(int type, int64_t milliseconds);
    // Takes a timer reply "1 10 0 t ms" (general command 10).
    virtual void receive(const CommandMsg& msg);
    // Forgets every delay.
    virtual void reset();

private:
    DeviceCommandSender _sender;
};

extern const state::Provider<UsbTimers> usbTimersProvider;

} // namespace zelvo
