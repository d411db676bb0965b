/*
 * Encodes and decodes the standard binary format. Each value is a type byte followed by its
 * payload, and sizes take 1, 3 or 5 bytes. Doubles and typed lists of wider elements are padded to
 * their own alignment, counted from the start of the whole buffer. writeValue and readValueAt
 * recurse through lists and maps, and every read goes through need, which throws CodecError
 * instead of reading past the end. StandardMethodCodec builds on these: a method call is two
 * values back to back, while a reply envelope is a status byte (0 and one value, or 1 and code,
 * message and details) or empty for not implemented.
 */
#include "app/engine/standard_method_codec.h"

#include <cstring>
#include <limits>

namespace zelvo::engine {
namespace {

enum Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
};

template <class T> void writeRaw(ByteBuffer& out, T v) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T)); // little-endian host
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void writeSize(ByteBuffer& out, size_t size) {
    // For example, 253 is the single byte 253, and 300 is written as 254, 0x2C, 0x01.
    if (size < 254) {
        out.push_back(static_cast<uint8_t>(size));
    } else if (size <= 0xffff) {
        out.push_back(254);
        writeRaw<uint16_t>(out, static_cast<uint16_t>(size));
    } else {
        // A size beyond 32 bits cannot be expressed, so encoding throws rather than truncating it.
        if (size > std::numeric_limits<uint32_t>::max())
            throw CodecError("value too large to encode");
        out.push_back(255);
        writeRaw<uint32_t>(out, static_cast<uint32_t>(size));
    }
}

// Pads with zero bytes up to the next multiple. If the type byte sits at offset 5, a double gets
// two zeros and starts at 8.
void align(ByteBuffer& out, size_t alignment) {
    while (out.size() % alignment != 0)
        out.push_back(0);
}

void need(const ByteBuffer& in, size_t pos, size_t count) {
    // The count is compared first, so the subtraction cannot wrap and pos + count is never
    // computed.
    if (count > in.size() || pos > in.size() - count)
        throw CodecError("message corrupted: unexpected end");
}

template <class T> T readRaw(const ByteBuffer& in, size_t& pos) {
    need(in, pos, sizeof(T));
    T v;
    std::memcpy(&v, in.data() + pos, sizeof(T));
    pos += sizeof(T);
    return v;
}

size_t readSize(const ByteBuffer& in, size_t& pos) {
    // A first byte of 254 always reads two more bytes and 255 always reads four, whatever value
    // they hold.
    uint8_t first = readRaw<uint8_t>(in, pos);
    if (first < 254)
        return first;
    if (first == 254)
        return readRaw<uint16_t>(in, pos);
    return readRaw<uint32_t>(in, pos);
}

// This mirrors align using the read position. The skipped padding bytes are not inspected.
void readAlign(const ByteBuffer& in, size_t& pos, size_t alignment) {
    size_t mod = pos % alignment;
    if (mod != 0) {
        need(in, pos, alignment - mod);
        pos += alignment - mod;
    }
}

template <class T> std::vector<T> readTypedList(const ByteBuffer& in, size_t& pos) {
    size_t count = readSize(in, pos);
    // Byte lists are never padded, which matches writeTypedList.
    if (sizeof(T) > 1)
        readAlign(in, pos, sizeof(T));
    // Dividing the remaining bytes avoids overflowing count * sizeof(T). With 10 bytes left, an
    // int32 list may hold at most 2 elements.
    if (count > (in.size() - pos) / sizeof(T))
        throw CodecError("message corrupted: list longer than message");
    std::vector<T> list(count);
    if (count)
        std::memcpy(list.data(), in.data() + pos, count * sizeof(T));
    pos += count * sizeof(T);
    return list;
}

template <class T> void writeTypedList(ByteBuffer& out, uint8_t type, const std::vector<T>& list) {
    out.push_back(type);
    writeSize(out, list.size());
    if (sizeof(T) > 1)
        align(out, sizeof(T));
    // Elements go out in host byte order, the same as writeRaw.
    const auto* bytes = reinterpret_cast<const uint8_t*>(list.data());
    out.insert(out.end(), bytes, bytes + list.size() * sizeof(T));
}

// Nested containers deeper than this are refused rather than overflowing the stack.
constexpr int kMaxDepth = 64;

EncodableValue readValueAt(const ByteBuffer& in, size_t& pos, int depth) {
    // Depth starts at 0 and grows by one for each list or map element, so the 65th nested level
    // throws.
    if (depth > kMaxDepth)
        throw CodecError("message corrupted: nesting too deep");
    uint8_t type = readRaw<uint8_t>(in, pos);
    switch (type) {
    case kNull:
        return EncodableValue();
    case kTrue:
        return EncodableValue(true);
    case kFalse:
        return EncodableValue(false);
    case kInt32:
        return EncodableValue(readRaw<int32_t>(in, pos));
    case kInt64:
        return EncodableValue(readRaw<int64_t>(in, pos));
    case kFloat64:
        // The padding is counted after the type byte, just as the writer aligns after pushing it.
        readAlign(in, pos, 8);
        return EncodableValue(readRaw<double>(in, pos));
    case kString: {
        size_t size = readSize(in, pos);
        need(in, pos, size);
        std::string s(reinterpret_cast<const char*>(in.data() + pos), size);
        pos += size;
        return EncodableValue(std::move(s));
    }
    case kUint8List:
        return EncodableValue(readTypedList<uint8_t>(in, pos));
    case kInt32List:
        return EncodableValue(readTypedList<int32_t>(in, pos));
    case kInt64List:
        return EncodableValue(readTypedList<int64_t>(in, pos));
    case kFloat64List:
        return EncodableValue(readTypedList<double>(in, pos));
    case kList: {
        size_t count = readSize(in, pos);
        // Each element needs at least its type byte, so a larger count cannot be genuine. It is
        // refused before reserve allocates.
        if (count > in.size() - pos)
            throw CodecError("message corrupted: list longer than message");
        EncodableList list;
        list.reserve(count);
        for (size_t i = 0; i < count; ++i)
            list.push_back(readValueAt(in, pos, depth + 1));
        return EncodableValue(std::move(list));
    }
    case kMap: {
        size_t count = readSize(in, pos);
        // Each entry needs at least a key byte and a value byte.
        if (count > (in.size() - pos) / 2)
            throw CodecError("message corrupted: map longer than message");
        EncodableMap map;
        for (size_t i = 0; i < count; ++i) {
            EncodableValue key = readValueAt(in, pos, depth + 1);
            // If a key repeats, the later value replaces the earlier one.
            map[std::move(key)] = readValueAt(in, pos, depth + 1);
        }
        return EncodableValue(std::move(map));
    }
    default:
        // Any byte not listed in Type ends up here.
        throw CodecError("message corrupted: unknown type " + std::to_string(type));
    }
}

} // namespace

void StandardMessageCodec::writeValue(ByteBuffer& out, const EncodableValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                out.push_back(kInt32);
                writeRaw<int32_t>(out, v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out.push_back(kInt64);
                writeRaw<int64_t>(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kFloat64);
                // Padding is added after the type byte, so the double itself, not its tag, lands
                // on a multiple of 8.
                align(out, 8);
                writeRaw<double>(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(kString);
                writeSize(out, v.size());
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
                writeTypedList(out, kUint8List, v);
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                writeTypedList(out, kInt32List, v);
            } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
                writeTypedList(out, kInt64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                writeTypedList(out, kFloat64List, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out.push_back(kList);
                writeSize(out, v.size());
                for (const auto& item : v)
                    writeValue(out, item);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                out.push_back(kMap);
                writeSize(out, v.size());
                // Keys and values are written in the map's iteration order, each as a full value
                // that may itself be nested.
                for (const auto& [key, item] : v) {
                    writeValue(out, key);
                    writeValue(out, item);
                }
            }
        },
        value.variant());
}

EncodableValue StandardMessageCodec::readValue(const ByteBuffer& in, size_t& pos) {
    return readValueAt(in, pos, 0);
}

ByteBuffer StandardMessageCodec::encode(const EncodableValue& value) {
    ByteBuffer out;
    writeValue(out, value);
    return out;
}

EncodableValue StandardMessageCodec::decode(const ByteBuffer& bytes) {
    size_t pos = 0;
    EncodableValue value = readValue(bytes, pos);
    // The buffer must hold exactly one value, so leftover bytes are an error.
    if (pos != bytes.size())
        throw CodecError("message corrupted: trailing bytes");
    return value;
}

ByteBuffer StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    ByteBuffer out;
    StandardMessageCodec::writeValue(out, EncodableValue(call.method));
    StandardMessageCodec::writeValue(out, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const ByteBuffer& bytes) {
    size_t pos = 0;
    EncodableValue method = StandardMessageCodec::readValue(bytes, pos);
    EncodableValue arguments = StandardMessageCodec::readValue(bytes, pos);
    // The checks come after both reads, so a short buffer already throws inside readValue.
    if (!method.is<std::string>() || pos != bytes.size())
        throw CodecError("invalid method call");
    return MethodCall{method.as<std::string>(), std::move(arguments)};
}

ByteBuffer StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& value) {
    // Brace initialisation makes a one-byte buffer holding the status 0, not an empty one. A null
    // value then gives the two-byte reply 0, 0.
    ByteBuffer out{0};
    StandardMessageCodec::writeValue(out, value);
    return out;
}

ByteBuffer StandardMethodCodec::encodeErrorEnvelope(const std::string& code, const std::string& message,
                                                    const EncodableValue& details) {
    ByteBuffer out{1};
    StandardMessageCodec::writeValue(out, EncodableValue(code));
    // An empty message is sent as null, and decodeEnvelope turns null back into an empty string.
    StandardMessageCodec::writeValue(out, message.empty() ? EncodableValue() : EncodableValue(message));
    StandardMessageCodec::writeValue(out, details);
    return out;
}

MethodResult StandardMethodCodec::decodeEnvelope(const ByteBuffer& bytes) {
    if (bytes.empty())
        return MethodNotImplemented{};
    // Reading starts after the status byte, and the payload's alignment counts that byte.
    size_t pos = 1;
    if (bytes[0] == 0) {
        EncodableValue value = StandardMessageCodec::readValue(bytes, pos);
        if (pos != bytes.size())
            throw CodecError("invalid envelope: trailing bytes");
        return MethodSuccess{std::move(value)};
    }
    if (bytes[0] == 1) {
        EncodableValue code = StandardMessageCodec::readValue(bytes, pos);
        EncodableValue message = StandardMessageCodec::readValue(bytes, pos);
        EncodableValue details = StandardMessageCodec::readValue(bytes, pos);
        if (!code.is<std::string>() || !(message.isNull() || message.is<std::string>()) ||
            pos != bytes.size())
            throw CodecError("invalid error envelope");
        return MethodError{code.as<std::string>(),
                           message.isNull() ? std::string() : message.as<std::string>(), std::move(details)};
    }
    // Any non-empty reply whose first byte is neither 0 nor 1 fails here.
    throw CodecError("invalid envelope");
}

} // namespace zelvo::engine
