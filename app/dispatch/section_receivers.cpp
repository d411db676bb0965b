/*
 * Wires the six section receivers into a Distributor: missing ones are made, each is handed over
 * under its section number, and the order in which sections reset is fixed. composeDistributor and
 * distributorProvider build a shared distributor over the data console this way.
 */
#include "app/dispatch/section_receivers.h"

#include <utility>

namespace zelvo {

void registerSectionReceivers(Distributor& distributor, SectionReceivers receivers) {
    makeIfMissing(receivers.system);
    makeIfMissing(receivers.sound);
    makeIfMissing(receivers.general);
    makeIfMissing(receivers.externalControl);
    makeIfMissing(receivers.canBus);
    makeIfMissing(receivers.fmRadio);
    distributor.registerReceiver(Distributor::systemSection, std::move(receivers.system));
    distributor.registerReceiver(Distributor::soundSection, std::move(receivers.sound));
    distributor.registerReceiver(Distributor::generalSection, std::move(receivers.general));
    distributor.registerReceiver(Distributor::externalControlSection, std::move(receivers.externalControl));
    distributor.registerReceiver(Distributor::canBusSection, std::move(receivers.canBus));
    distributor.registerReceiver(Distributor::fmRadioSection, std::move(receivers.fmRadio));
    // Five sections reset, in this order: system, sound, external control, FM radio, then general.
    // The CAN bus receiver is registered but is not in this list.
    distributor.setResetOrder({Distributor::systemSection, Distributor::soundSection,
                               Distributor::externalControlSection, Distributor::fmRadioSection,
                               Distributor::generalSection});
}

std::shared_ptr<Distributor> composeDistributor(std::shared_ptr<DataConsole> console,
                                                SectionReceivers receivers) {
    auto distributor = std::make_shared<Distributor>(std::move(console));
    registerSectionReceivers(*distributor, std::move(receivers));
    return distributor;
}

const state::Provider<Distributor>
    distributorProvider("distributorProvider", [](state::ProviderContainer& c) {
        // Reads the shared data console from the container and leaves every receiver empty, so all
        // six default receivers are made.
        return composeDistributor(c.readShared(dataConsoleProvider));
    });

} // namespace zelvo
