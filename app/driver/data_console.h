#pragma once

#include "app/components/state/broadcast_stream.h"
#include "app/components/state/provider.h"
#include "app/driver/command_msg.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace zelvo {

// The change signal of the console buffer. Its events are always 0 and mean
// only "the buffer changed"; they reach listeners after the changing call has
// returned, so a burst of changes costs a listening screen one look.
class ConsoleController {
public:
    void uiNotify() { _stream.add(0); }
    state::BroadcastStream<int>& stream() { return _stream; }

private:
    state::BroadcastStream<int> _stream;
};

// The record of the exchange with the platform: the last messages in both
// directions, oldest first. It holds the very records that were sent or
// received; what drops out is gone (there is no log file). UI thread only.
class DataConsole {
public:
    static constexpr size_t kCapacity = 100;

    // Drops the oldest entries beyond the capacity, then appends.
    void addMessage(CommandMsgRef message);
    void clearAll();

    // Marks a recorded message that the sender could not hand to the writer
    // (no writer runs, or it refused the message), so the console can show
    // that it never left. Ignored for a message that is no longer recorded.
    void markNotSent(const CommandMsgRef& message);
    bool isNotSent(const CommandMsg& message) const { return _notSent.count(&message) != 0; }

    const std::vector<CommandMsgRef>& exchangeData() const { return _exchangeData; }
    ConsoleController& console() { return _console; }

private:
    std::vector<CommandMsgRef> _exchangeData;
    // Only records still held in `_exchangeData`, so an address is never reused here.
    std::unordered_set<const CommandMsg*> _notSent;
    ConsoleController _console;
};

extern const state::Provider<DataConsole> dataConsoleProvider;

// The app-wide console buffer, reached through `appRef`.
DataConsole& dataConsole();

} // namespace zelvo
