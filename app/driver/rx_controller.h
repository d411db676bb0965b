#pragma once

#include "app/components/state/broadcast_stream.h"
#include "app/driver/command_msg.h"

namespace zelvo {

// The broadcast of every received message, fed by the dispatcher before it
// routes the message. Listeners see a message after the handler that added it
// has returned, one message at a time in arrival order, and only the messages
// added while they listen. Exchanges that collect replies (deviceResponse, the
// bootloader client) listen here.
class RxController {
public:
    void addMessage(CommandMsgRef message) { _stream.add(std::move(message)); }
    state::BroadcastStream<CommandMsgRef>& stream() { return _stream; }

private:
    state::BroadcastStream<CommandMsgRef> _stream;
};

} // namespace zelvo
