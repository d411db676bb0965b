#include "app/driver/distributor.h"

#include "app/components/state/app_ref.h"

#include <utility>

namespace zelvo {

Distributor::Distributor(std::shared_ptr<DataConsole> console, Receivers receivers)
    : _console(std::move(console)), _receivers(std::move(receivers)) {
    makeIfMissing(_receivers.system);
    makeIfMissing(_receivers.sound);
    makeIfMissing(_receivers.general);
    makeIfMissing(_receivers.externalControl);
    makeIfMissing(_receivers.canBus);
    makeIfMissing(_receivers.fmRadio);
}

void Distributor::receiver(CommandMsgRef msg) {
    if (!msg)
        return;
    _rxController.addMessage(msg);
    // The record reads a word that is not a number as 0, which would pass the
    // message off as a system message or an unrecorded stream frame.
    if (!msg->intAt(0) || !msg->intAt(1))
        return;
    if (msg->command != 0 && _console)
        _console->addMessage(msg);
    switch (msg->section) {
    case systemSection:
        _receivers.system->receiver(*msg);
        break;
    case generalSection:
        _receivers.general->receiver(*msg);
        break;
    case canBusSection:
        _receivers.canBus->receiver(*msg);
        break;
    case soundSection:
        _receivers.sound->receiver(*msg);
        break;
    case externalControlSection:
        _receivers.externalControl->receiver(*msg);
        break;
    case fmRadioSection:
        _receivers.fmRadio->receiver(*msg);
        break;
    default:
        break;
    }
}

void Distributor::setDefault() {
    _receivers.system->setDefault();
    _receivers.sound->setDefault();
    _receivers.externalControl->setDefault();
    _receivers.fmRadio->setDefault();
    _receivers.general->setDefault();
}

const state::Provider<Distributor>
    distributorProvider("distributorProvider", [](state::ProviderContainer& c) {
        return std::make_shared<Distributor>(c.readShared(dataConsoleProvider));
    });

Distributor& distributor() {
    return appRef.read(distributorProvider);
}

} // namespace zelvo
