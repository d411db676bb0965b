#include "app/driver/data_console.h"

#include "app/components/state/app_ref.h"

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
    if (_exchangeData.size() >= kCapacity)
        _exchangeData.erase(_exchangeData.begin(),
                            _exchangeData.begin() +
                                static_cast<std::ptrdiff_t>(_exchangeData.size() - (kCapacity - 1)));
    _exchangeData.push_back(std::move(message));
    _console.uiNotify();
}

void DataConsole::clearAll() {
    _exchangeData.clear();
    _console.uiNotify();
}

} // namespace zelvo
