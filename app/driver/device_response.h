#pragma once

#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvo {

// How long a request listens for its replies after sending.
inline constexpr std::chrono::milliseconds kDeviceResponseListenLimit{2000};

template <class T> struct DeviceResponseResult {
    std::vector<T> list;
    // False when the listening limit passed before the filter completed; the
    // list then holds what was collected so far.
    bool complete = false;
};

// Sees every received message, also unrelated ones, adds what it accepts to
// the list and returns `WorkState::complete` once the reply is whole.
template <class T> using ResponseFilter = std::function<WorkState(const CommandMsg&, std::vector<T>&)>;

namespace detail {
// Listens to the received messages, then calls `send`; hands every message to
// `accept` until it returns true or the listening limit passes, and then calls
// `finish` once (true: accepted), on a later turn of the event loop.
void listenForResponse(std::function<bool(const CommandMsg&)> accept, const std::function<void()>& send,
                       std::function<void(bool complete)> finish);
} // namespace detail

// Sends `command` through `send` (recorded as sent) and collects its replies
// through `filter`. The list starts with `standard` when one is given. `done` is
// called exactly once: with the list when the filter completes, or with what
// was collected when the listening limit passes. The listening starts before
// the command goes out, so a fast reply is not missed.
template <class T>
void deviceResponse(const DeviceCommandSender& send, ResponseFilter<T> filter, std::string command,
                    std::function<void(DeviceResponseResult<T>)> done,
                    std::optional<T> standard = std::nullopt) {
    auto list = std::make_shared<std::vector<T>>();
    if (standard)
        list->push_back(std::move(*standard));
    detail::listenForResponse(
        [filter = std::move(filter), list](const CommandMsg& msg) {
            return filter(msg, *list) == WorkState::complete;
        },
        [&send, &command]() { send(command); },
        [list, done = std::move(done)](bool complete) {
            done(DeviceResponseResult<T>{std::move(*list), complete});
        });
}

} // namespace zelvo
