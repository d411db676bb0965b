#pragma once

#include "app/engine/encodable_value.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zelvo::engine {

using ByteBuffer = std::vector<uint8_t>;

// Thrown when a message cannot be decoded.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

struct MethodSuccess {
    EncodableValue value;
};

struct MethodError {
    std::string code;
    std::string message;
    EncodableValue details;
};

// The peer answered with an empty reply: it does not know the method.
struct MethodNotImplemented {};

using MethodResult = std::variant<MethodSuccess, MethodError, MethodNotImplemented>;

// The standard binary codec: one type byte per value, sizes as 1, 3 or 5
// bytes, numbers little-endian, 64-bit numbers aligned to 8 within the
// message.
class StandardMessageCodec {
public:
    static ByteBuffer encode(const EncodableValue& value);
    static EncodableValue decode(const ByteBuffer& bytes);

    static void writeValue(ByteBuffer& out, const EncodableValue& value);
    static EncodableValue readValue(const ByteBuffer& in, size_t& pos);
};

class StandardMethodCodec {
public:
    static ByteBuffer encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(const ByteBuffer& bytes);

    static ByteBuffer encodeSuccessEnvelope(const EncodableValue& value);
    static ByteBuffer encodeErrorEnvelope(const std::string& code, const std::string& message,
                                          const EncodableValue& details = {});
    // An empty reply means "not implemented".
    static MethodResult decodeEnvelope(const ByteBuffer& bytes);
};

} // namespace zelvo::engine
