#pragma once

#include "sim/sim_command.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo::sim {

// One message of the platform: a text or raw bytes.
using SimMessage = std::vector<uint8_t>;
SimMessage simText(std::string_view text);
// Numbers joined by single blanks: the words of a reply.
std::string simWords(std::initializer_list<int64_t> numbers);
std::string simWords(const std::vector<int64_t>& numbers);

// Gives the messages of one period of a stream.
using SimStreamSource = std::function<std::vector<SimMessage>()>;

class SimFeature;

// What a command handler may do. Handlers run with the platform locked, so
// they reach other features' state freely but must not call the platform's
// public operations.
class SimContext {
public:
    virtual ~SimContext() = default;

    // Sends a message to the tool, after the platform's reply delay and `delay`.
    virtual void reply(SimMessage message, std::chrono::milliseconds delay = {}) = 0;
    void reply(std::string_view text, std::chrono::milliseconds delay = {}) { reply(simText(text), delay); }
    // Sends the messages of `source` every period until stopped; a stream of
    // the same key is replaced.
    virtual void startStream(const std::string& key, std::chrono::milliseconds period,
                             SimStreamSource source) = 0;
    virtual void stopStream(const std::string& key) = 0;
    virtual int productId() const = 0;
    // Restarts the platform: the link drops at once (what was queued is lost)
    // and the device is back on the bus after `downtime`.
    virtual void restart(std::chrono::milliseconds downtime) = 0;
    // Leaves the bus once every reply queued so far has been read (at once
    // when none is waiting) and comes back after `downtime` as another
    // product: the application firmware and its bootloader show different ids.
    virtual void reenumerate(int productId, std::chrono::milliseconds downtime) = 0;
    // Time since the platform was last powered on or restarted.
    virtual std::chrono::milliseconds uptime() const = 0;

    // Every feature that keeps settings of the group restores their defaults.
    void restoreDefaults(int group);

    // Another feature of the platform, or null.
    template <class T> T* feature() const {
        for (const auto& f : features()) {
            if (auto* found = dynamic_cast<T*>(f.get()))
                return found;
        }
        return nullptr;
    }

protected:
    virtual const std::vector<std::unique_ptr<SimFeature>>& features() const = 0;
};

// One piece of the platform's side: its own state and the commands it
// answers. A feature registers its handlers in its constructor; the platform
// routes every text command by section and command number to the one handler
// registered for it. Commands nobody answers are ignored, as the platform does.
class SimFeature {
public:
    using Handler = std::function<void(const SimCommand&, SimContext&)>;
    // A raw frame: the whole output report's message, zero padding included.
    using FrameHandler = std::function<void(std::span<const uint8_t> frame, SimContext&)>;
    using Key = std::pair<int64_t, int64_t>; // section, command

    virtual ~SimFeature() = default;
    const std::map<Key, Handler>& handlers() const { return _handlers; }
    const std::map<Key, FrameHandler>& frameHandlers() const { return _frameHandlers; }
    // "1 6=<group>": the settings of the group, if this feature keeps them,
    // go back to the platform's defaults.
    virtual void restoreDefaults(int group) { (void)group; }

protected:
    void on(int64_t section, int64_t command, Handler handler) {
        _handlers[{section, command}] = std::move(handler);
    }
    // Frames that start with the text "<section> <command> " and carry raw
    // bytes behind it (firmware updates) come here whole, clean text or not.
    void onFrame(int64_t section, int64_t command, FrameHandler handler) {
        _frameHandlers[{section, command}] = std::move(handler);
    }

private:
    std::map<Key, Handler> _handlers;
    std::map<Key, FrameHandler> _frameHandlers;
};

} // namespace zelvo::sim
