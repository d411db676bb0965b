/*
 * Holds the exchange record as a bounded vector of shared messages, plus a set of not-sent
 * addresses kept in step with it; each change that alters either one signals through the console
 * controller.
 */
#include "app/driver/data_console.h"

#include "app/components/state/app_ref.h"

#include <algorithm>
#include <utility>

namespace zelvo {

const state::Provider<DataConsole> dataConsoleProvider("dataConsoleProvider", [](state::ProviderContainer&) {
    return std::make_shared<DataConsole>();
});

DataConsole& dataConsole() {
    return appRef.read(dataConsoleProvider);
}

void DataConsole::addMessage(CommandMsgRef message) {
    if (!message)
        return;
    if (_exchangeData.size() >= kCapacity) {
        // At 100 entries, dropped sits one past the oldest, so one entry goes and the append
        // restores 100; its address leaves the not-sent set first.
        const auto dropped =
            _exchangeData.begin() + static_cast<std::ptrdiff_t>(_exchangeData.size() - (kCapacity - 1));
        if (!_notSent.empty())
            for (auto it = _exchangeData.begin(); it != dropped; ++it)
                _notSent.erase(it->get());
        _exchangeData.erase(_exchangeData.begin(), dropped);
    }
    _exchangeData.push_back(std::move(message));
    _console.uiNotify();
}

void DataConsole::clearAll() {
    _exchangeData.clear();
    _notSent.clear();
    _console.uiNotify();
}

void DataConsole::markNotSent(const CommandMsgRef& message) {
    // The record is almost always the newest one: look from the back.
    if (!message || std::find(_exchangeData.rbegin(), _exchangeData.rend(), message) == _exchangeData.rend())
        return;
    // Marking a message twice inserts nothing and signals nothing.
    if (_notSent.insert(message.get()).second)
        _console.uiNotify();
}

} // namespace zelvo
