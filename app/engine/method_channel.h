#pragma once

#include "app/engine/binary_messenger.h"

#include <functional>
#include <memory>
#include <string>

namespace zelvo::engine {

// Answers one method call; exactly one of its operations is called, once.
class MethodResponder {
public:
    explicit MethodResponder(BinaryReply reply);
    ~MethodResponder();
    MethodResponder(const MethodResponder&) = delete;
    MethodResponder& operator=(const MethodResponder&) = delete;

    void success(const EncodableValue& value = {});
    void error(const std::string& code, const std::string& message, const EncodableValue& details = {});
    void notImplemented();

private:
    void finish(ByteBuffer bytes);
    BinaryReply _reply;
};

using MethodCallHandler =
    std::function<void(const MethodCall& call, std::shared_ptr<MethodResponder> result)>;

// The outcome seen by the caller. A channel that nobody serves gives
// `MethodError` with the code `kMissingHandler`.
using MethodCallback = std::function<void(const MethodResult& result)>;

class MethodChannel {
public:
    static constexpr const char* kMissingHandler = "channel-unavailable";
    static constexpr const char* kBadReply = "bad-reply";

    MethodChannel(BinaryMessenger* messenger, std::string name);

    const std::string& name() const { return _name; }

    void invokeMethod(const std::string& method, const EncodableValue& arguments, MethodCallback callback);
    void setMethodCallHandler(MethodCallHandler handler);

private:
    BinaryMessenger* _messenger;
    std::string _name;
};

} // namespace zelvo::engine
