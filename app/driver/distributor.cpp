/*
 * Routes each received message to the receive broadcast first. When its first two words are
 * numbers, it then goes to the console (nonzero commands only) and to the receiver of its section.
 * The receivers are owned in a map, and sections 0 to 7 are also cached as raw pointers in a fixed
 * array. setResetOrder resolves sections to resettable receivers once, so setDefault only walks a
 * list.
 */
#include "app/driver/distributor.h"

#include "app/components/state/app_ref.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace zelvo {

Distributor::Distributor(std::shared_ptr<DataConsole> console) : _console(std::move(console)) {}

void Distributor::registerReceiver(int64_t section, std::unique_ptr<SectionReceiver> receiver) {
    if (!receiver)
        throw std::logic_error("no receiver given for section " + std::to_string(section));
    // The raw pointer is taken before the move empties the unique_ptr; it stays valid because the
    // map keeps owning the receiver.
    SectionReceiver* taken = receiver.get();
    if (!_receivers.try_emplace(section, std::move(receiver)).second)
        throw std::logic_error("section " + std::to_string(section) + " has a receiver already");
    // Only sections 0 to 7 are cached; negative or higher sections are found through the map in
    // receiverOf.
    if (section >= 0 && static_cast<size_t>(section) < _bySection.size())
        _bySection[static_cast<size_t>(section)] = taken;
}

SectionReceiver* Distributor::receiverOf(int64_t section) const {
    if (section >= 0 && static_cast<size_t>(section) < _bySection.size())
        return _bySection[static_cast<size_t>(section)];
    auto it = _receivers.find(section);
    return it == _receivers.end() ? nullptr : it->second.get();
}

void Distributor::setResetOrder(const std::vector<int64_t>& sections) {
    std::vector<ResettableReceiver*> order;
    // The whole list is resolved before _resetOrder is replaced, so a bad section throws and keeps
    // the previous order.
    for (int64_t section : sections) {
        auto it = _receivers.find(section);
        auto* resettable =
            it == _receivers.end() ? nullptr : dynamic_cast<ResettableReceiver*>(it->second.get());
        if (!resettable)
            throw std::logic_error("section " + std::to_string(section) + " has no resettable receiver");
        order.push_back(resettable);
    }
    _resetOrder = std::move(order);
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
    if (SectionReceiver* receiver = receiverOf(msg->section))
        receiver->receiver(*msg);
}

void Distributor::setDefault() {
    for (ResettableReceiver* receiver : _resetOrder)
        receiver->setDefault();
}

Distributor& distributor() {
    return appRef.read(distributorProvider);
}

} // namespace zelvo
