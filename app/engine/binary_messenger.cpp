/*
 * Hands each message to the channel's handler on a later turn of the Qt event loop. `send` queues
 * a zero-delay task that looks up the handler only when it runs. The destructor clears a shared
 * flag, so a task still queued after the messenger is gone touches nothing and answers with
 * nothing.
 */
#include "app/engine/binary_messenger.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace zelvo::engine {

LocalBinaryMessenger::LocalBinaryMessenger() : _alive(std::make_shared<bool>(true)) {}

LocalBinaryMessenger::~LocalBinaryMessenger() {
    *_alive = false;
}

void LocalBinaryMessenger::send(const std::string& channel, const ByteBuffer& message, BinaryReply reply) {
    // Held weakly, so a task queued for later never keeps the flag alive.
    std::weak_ptr<bool> alive = _alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive, channel, message, reply]() {
        auto guard = alive.lock();
        if (!guard || !*guard) {
            if (reply)
                reply(std::nullopt);
            return;
        }
        auto it = _handlers.find(channel);
        if (it == _handlers.end() || !it->second) {
            if (reply)
                reply(std::nullopt);
            return;
        }
        // The handler may replace itself while it runs; call a copy.
        BinaryMessageHandler handler = it->second;
        // A sender that passed no reply gets a no-op one, so the handler can always answer.
        handler(message, reply ? reply : BinaryReply([](std::optional<ByteBuffer>) {}));
    });
}

void LocalBinaryMessenger::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    if (handler)
        _handlers[channel] = std::move(handler);
    else
        _handlers.erase(channel);
}

} // namespace zelvo::engine
