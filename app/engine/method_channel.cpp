/*
 * Turns a byte messenger into method calls. invokeMethod encodes the method name and arguments,
 * sends them on the channel's name and decodes the reply into a MethodResult: no reply becomes a
 * kMissingHandler error, and an undecodable one becomes a kBadReply error. setMethodCallHandler
 * sets up the reverse path, giving each decoded call and a shared MethodResponder to the handler.
 * The responder sends at most one answer, and only its first answer counts.
 */
#include "app/engine/method_channel.h"

namespace zelvo::engine {

MethodResponder::MethodResponder(BinaryReply reply) : _reply(std::move(reply)) {}

// A handler that drops its responder without answering leaves the caller with
// "not implemented" instead of waiting forever.
MethodResponder::~MethodResponder() {
    if (_reply)
        finish({});
}

void MethodResponder::success(const EncodableValue& value) {
    finish(StandardMethodCodec::encodeSuccessEnvelope(value));
}

void MethodResponder::error(const std::string& code, const std::string& message,
                            const EncodableValue& details) {
    finish(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResponder::notImplemented() {
    finish({});
}

void MethodResponder::finish(ByteBuffer bytes) {
    if (!_reply)
        return;
    // The reply is moved out and explicitly cleared before it is called, because a moved-from
    // function is left unspecified. A later answer or the destructor then finds _reply empty and
    // returns.
    BinaryReply reply = std::move(_reply);
    _reply = nullptr;
    reply(std::move(bytes));
}

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name)
    : _messenger(messenger), _name(std::move(name)) {}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodCallback callback) {
    ByteBuffer message = StandardMethodCodec::encodeMethodCall(MethodCall{method, arguments});
    // The lambda captures a copy of the name rather than this, so the callback does not reach into
    // the channel when the reply arrives.
    std::string name = _name;
    _messenger->send(_name, message, [callback, name](std::optional<ByteBuffer> reply) {
        if (!callback)
            return;
        if (!reply) {
            callback(MethodError{kMissingHandler, "No handler on channel " + name, {}});
            return;
        }
        try {
            callback(StandardMethodCodec::decodeEnvelope(*reply));
        } catch (const CodecError& e) {
            callback(MethodError{kBadReply, e.what(), {}});
        }
    });
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        _messenger->setMessageHandler(_name, nullptr);
        return;
    }
    _messenger->setMessageHandler(_name, [handler](const ByteBuffer& message, BinaryReply reply) {
        // The responder is shared so the handler can keep it and answer later. Once the last copy
        // is dropped unanswered, its destructor sends the empty reply.
        auto responder = std::make_shared<MethodResponder>(std::move(reply));
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
            // A call that fails to decode is answered here and never reaches the handler.
            responder->error("bad-call", e.what());
            return;
        }
        handler(call, responder);
    });
}

} // namespace zelvo::engine
