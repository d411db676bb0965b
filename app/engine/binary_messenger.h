#pragma once

#include "app/engine/standard_method_codec.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zelvo::engine {

// The reply to a message: the answer's bytes, or nothing when no handler
// listens on the channel.
using BinaryReply = std::function<void(std::optional<ByteBuffer>)>;
// A handler may answer at once or keep the reply and answer later; it must
// answer exactly once.
using BinaryMessageHandler = std::function<void(const ByteBuffer& message, BinaryReply reply)>;

// Carries messages between the module and the program, on the UI thread.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const std::string& channel, const ByteBuffer& message, BinaryReply reply) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// The messenger of one engine: a message is handed to the channel's handler
// after the sender's own handler has returned, as a peer across a process
// boundary would see it.
class LocalBinaryMessenger : public BinaryMessenger {
public:
    LocalBinaryMessenger();
    ~LocalBinaryMessenger() override;

    void send(const std::string& channel, const ByteBuffer& message, BinaryReply reply) override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

private:
    std::map<std::string, BinaryMessageHandler> _handlers;
    std::shared_ptr<bool> _alive;
};

} // namespace zelvo::engine
