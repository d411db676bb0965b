#pragma once

#include "app/dispatch/rx_general.h"
#include "app/dispatch/system.h"
#include "app/driver/distributor.h"
#include "app/pages/audio/backend/sound.h"
#include "app/pages/button/backend/button_receiver.h"
#include "app/pages/can_bus/backend/can_receiver.h"
#include "app/pages/fm_radio/backend/radio_receiver.h"

#include <memory>

namespace zelvo {

// The application's receiver of each handled section. Tests hand in their own;
// each one left empty is made with its plain constructor, in this order.
struct SectionReceivers {
    std::unique_ptr<System> system;
    std::unique_ptr<Sound> sound;
    std::unique_ptr<RxGeneral> general;
    std::unique_ptr<ExternalControl> externalControl;
    std::unique_ptr<CanBus> canBus;
    std::unique_ptr<FmRadio> fmRadio;
};

// Registers the section receivers with `distributor` and sets its reset
// order: system, sound, external controls, FM radio, general. The CAN bus
// keeps its state across connections.
void registerSectionReceivers(Distributor& distributor, SectionReceivers receivers = {});

// A dispatcher on `console` with the section receivers registered.
std::shared_ptr<Distributor> composeDistributor(std::shared_ptr<DataConsole> console,
                                                SectionReceivers receivers = {});

} // namespace zelvo
