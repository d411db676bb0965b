#pragma once

#include "app/components/state/provider.h"
#include "app/driver/command_msg.h"
#include "app/driver/data_console.h"
#include "app/driver/rx_controller.h"
#include "app/driver/rx_general.h"
#include "app/driver/system.h"
#include "app/pages/audio/backend/sound.h"
#include "app/pages/button/backend/button_reciever.h"
#include "app/pages/can_bus/backend/can_receiver.h"
#include "app/pages/fm_radio/backend/radio_rciever.h"

#include <memory>

namespace zelvo {

// The dispatcher of received messages, on the UI thread. Every message goes
// to the broadcast first; a message whose section or command word is not a
// number goes no further. Then the console records it unless its command is 0
// (CAN frames and other streams), and the receiver of its section takes it.
// Sections 2 (gateway), 5 (Bluetooth) and any above 7 have no receiver.
class Distributor {
public:
    // One receiver per handled section, made in this order when left empty.
    struct Receivers {
        std::unique_ptr<System> system;
        std::unique_ptr<Sound> sound;
        std::unique_ptr<RxGeneral> general;
        std::unique_ptr<ExternalControl> externalControl;
        std::unique_ptr<CanBus> canBus;
        std::unique_ptr<FmRadio> fmRadio;
    };

    enum Section : int64_t {
        systemSection = 0,
        generalSection = 1,
        canBusSection = 3,
        soundSection = 4,
        externalControlSection = 6,
        fmRadioSection = 7,
    };

    explicit Distributor(std::shared_ptr<DataConsole> console, Receivers receivers = {});

    void receiver(CommandMsgRef msg);
    // Resets the models behind the receivers when a connection is made and
    // when it is lost: system, sound, external controls, FM radio, general, in
    // this order. The CAN bus keeps its state.
    void setDefault();

    RxController& rxController() { return _rxController; }

private:
    std::shared_ptr<DataConsole> _console;
    Receivers _receivers;
    RxController _rxController;
};

extern const state::Provider<Distributor> distributorProvider;

// The app-wide dispatcher, made on first use through `appRef`.
Distributor& distributor();

} // namespace zelvo
