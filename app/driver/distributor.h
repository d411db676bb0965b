#pragma once

#include "app/components/state/provider.h"
#include "app/driver/command_msg.h"
#include "app/driver/data_console.h"
#include "app/driver/rx_controller.h"
#include "app/driver/section_receiver.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace zelvo {

// The dispatcher of received messages, on the UI thread. Every message goes
// to the broadcast first; a message whose section or command word is not a
// number goes no further. Then the console records it unless its command is 0
// (CAN frames and other streams), and the receiver of its section takes it.
// A section with no receiver registered (2 gateway, 5 Bluetooth, any above 7)
// ends there.
//
// The dispatcher knows no section's receiver: the application registers them
// at start-up (`registerSectionReceivers`), so a new receiver never changes
// the dispatcher.
class Distributor {
public:
    enum Section : int64_t {
        systemSection = 0,
        generalSection = 1,
        canBusSection = 3,
        soundSection = 4,
        externalControlSection = 6,
        fmRadioSection = 7,
    };

    explicit Distributor(std::shared_ptr<DataConsole> console);

    // Hands the messages of `section` to `receiver` from now on. A section
    // takes one receiver; registering a second one is a composition fault and
    // throws std::logic_error.
    void registerReceiver(int64_t section, std::unique_ptr<SectionReceiver> receiver);
    // The sections whose models `setDefault` resets, in that order. Each must
    // have a resettable receiver registered (std::logic_error otherwise).
    void setResetOrder(const std::vector<int64_t>& sections);

    void receiver(CommandMsgRef msg);
    // Resets the models behind the receivers when a connection is made and
    // when it is lost, in the reset order.
    void setDefault();

    RxController& rxController() { return _rxController; }

private:
    // The receiver of `section`, if any.
    SectionReceiver* receiverOf(int64_t section) const;

    std::shared_ptr<DataConsole> _console;
    std::map<int64_t, std::unique_ptr<SectionReceiver>> _receivers;
    // The receivers of the platform's own sections, found by their number:
    // every message that arrives is routed, a thousand a second.
    std::array<SectionReceiver*, 8> _bySection{};
    std::vector<ResettableReceiver*> _resetOrder;
    RxController _rxController;
};

// The application's dispatcher with every section receiver registered. Defined
// where the application composes its receivers; tests override it with one
// that holds spies.
extern const state::Provider<Distributor> distributorProvider;

// The app-wide dispatcher, made on first use through `appRef`.
Distributor& distributor();

} // namespace zelvo
