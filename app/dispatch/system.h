#pragma once

#include "app/driver/section_receiver.h"
#include "app/pages/top_bar/device_info/backend/receiver.h"

#include <functional>
#include <memory>

namespace zelvo {

using MessageHandler = std::function<void(const CommandMsg&)>;

// Router of section 0 (system): command 1 is an update notice, 3 a device
// information reply, 5 the platform's routing reply; every other command is
// left to the broadcast and the console.
class System : public ResettableReceiver {
public:
    enum Command : int64_t {
        updateNotice = 1,
        deviceInformation = 3,
        routingReply = 5,
    };

    // What a command is handed to. Left empty, each is the application's own
    // (`DeviceInformation`, `updateNotification`, `setConnectionState`).
    struct Targets {
        std::unique_ptr<DeviceInformation> deviceInformation;
        MessageHandler updateNotice;
        MessageHandler routingReply;
    };

    explicit System(Targets targets = {});

    void receiver(const CommandMsg& msg) override;
    // Resets the device information.
    void setDefault() override;

private:
    Targets _targets;
};

} // namespace zelvo
