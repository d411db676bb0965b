/*
 * Exercises the standard message codec, the method codec and MethodChannel. It checks that every
 * value type round-trips alone and inside a list, pins a few exact byte layouts, and requires
 * corrupt input to throw CodecError. The last three tests join a server and a client MethodChannel
 * by channel name on one LocalBinaryMessenger. They cover success, error and not-implemented
 * replies, a reply given after the handler returned, a channel with no handler, and a responder
 * dropped unanswered. Each test builds its own messenger, so no state is shared.
 */
#include "app/engine/method_channel.h"
#include "app/engine/standard_method_codec.h"
#include "tests/support/event_loop.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace zelvo::engine;

namespace {

// Replies are queued: run the event loop until they have arrived.
template <class F> void waitForReplies(F done) {
    // waitFor's result is dropped here; each test checks its condition again with ASSERT after the
    // wait, so a timeout still fails it.
    zelvo::testing::waitFor(done);
}

} // namespace

// Each value is checked alone and again as the second item of a list, because its byte offset, and
// so any alignment padding, differs between the two.
TEST(StandardMessageCodec, RoundTripsEveryValueType) {
    // Keys of mixed types, a string and an int32, and a nested list holding null and true, so map
    // decoding cannot assume string keys.
    EncodableMap nested{{EncodableValue("k"), EncodableValue(int32_t{1})},
                        {EncodableValue(int32_t{2}), EncodableList{EncodableValue(), EncodableValue(true)}}};
    // Boundary cases: the most negative int32 and int64, an int64 beyond 32 bits, empty and
    // non-ASCII UTF-8 text, and typed lists of each element width.
    const std::vector<EncodableValue> values = {
        EncodableValue(),
        EncodableValue(true),
        EncodableValue(false),
        EncodableValue(int32_t{-7}),
        EncodableValue(std::numeric_limits<int32_t>::min()),
        EncodableValue(int64_t{1} << 40),
        EncodableValue(std::numeric_limits<int64_t>::min()),
        EncodableValue(3.25),
        EncodableValue(-0.0),
        EncodableValue(""),
        EncodableValue("Платформа не найдена"),
        EncodableValue(std::string(300, 'x')),   // size in 3 bytes
        EncodableValue(std::string(70000, 'y')), // size in 5 bytes
        EncodableValue(std::vector<uint8_t>{0, 1, 255}),
        EncodableValue(std::vector<int32_t>{-1, 2}),
        EncodableValue(std::vector<int64_t>{int64_t{1} << 50}),
        EncodableValue(std::vector<double>{1.5, -2.5}),
        EncodableValue(
            EncodableList{EncodableValue(int32_t{1}), EncodableValue("a"), EncodableValue(nested)}),
        EncodableValue(nested),
    };
    for (const auto& v : values) {
        ByteBuffer bytes = StandardMessageCodec::encode(v);
        // The variant's index identifies which alternative failed.
        EXPECT_EQ(StandardMessageCodec::decode(bytes), v) << "type index " << v.index();
        // A value inside a list keeps its alignment rules too.
        EncodableValue wrapped(EncodableList{EncodableValue(int32_t{1}), v});
        // After the list tag 12, a one-byte count and the int32's tag plus 4 bytes, the second
        // item's tag sits at offset 7. A double's 8 bytes then start at offset 8 with no padding,
        // unlike the standalone case.
        EXPECT_EQ(StandardMessageCodec::decode(StandardMessageCodec::encode(wrapped)), wrapped);
    }
}

TEST(StandardMessageCodec, KnownEncodings) {
    // Null is its type byte alone.
    EXPECT_EQ(StandardMessageCodec::encode(EncodableValue()), (ByteBuffer{0}));
    // An int32 is type byte 3, then four bytes, least significant first.
    EXPECT_EQ(StandardMessageCodec::encode(EncodableValue(int32_t{1})), (ByteBuffer{3, 1, 0, 0, 0}));
    // A short string is type byte 7, a one-byte size and the raw bytes.
    EXPECT_EQ(StandardMessageCodec::encode(EncodableValue("ab")), (ByteBuffer{7, 2, 'a', 'b'}));
    // A double is aligned to 8 bytes within the message.
    ByteBuffer d = StandardMessageCodec::encode(EncodableValue(1.0));
    // Type byte at offset 0, seven padding bytes to reach offset 8, then the double's eight bytes:
    // 1 + 7 + 8 = 16.
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0], 6);
}

TEST(StandardMessageCodec, CorruptMessagesAreRefused) {
    // Each input is malformed in one way; decode must throw CodecError rather than return a
    // partial value.
    const std::vector<ByteBuffer> corrupt = {
        {},                         // nothing
        {7, 5, 'a'},                // string longer than the message
        {12, 3, 0},                 // list shorter than announced
        {99},                       // unknown type
        {3, 1, 0},                  // truncated int32
        {8, 255, 255, 255, 255, 0}, // huge byte list
        {0, 0},                     // trailing byte
    };
    for (const auto& bytes : corrupt)
        EXPECT_THROW(StandardMessageCodec::decode(bytes), CodecError);
    // Pairs 12, 1 make 500 lists, each announcing one element that is the next list; the innermost
    // announces one with nothing after it.
    ByteBuffer deep(1000, 12);
    for (size_t i = 1; i < deep.size(); i += 2)
        deep[i] = 1;
    EXPECT_THROW(StandardMessageCodec::decode(deep), CodecError);
}

// A call round-trips its name and map arguments; an envelope carries either a value or an error
// code, message and details.
TEST(StandardMethodCodec, CallsAndEnvelopes) {
    MethodCall call{"save", EncodableMap{{EncodableValue("name"), EncodableValue("a.zfw")}}};
    MethodCall back = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
    EXPECT_EQ(back.method, "save");
    EXPECT_EQ(back.arguments, call.arguments);

    auto ok =
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(EncodableValue(5.5)));
    ASSERT_TRUE(std::holds_alternative<MethodSuccess>(ok));
    EXPECT_EQ(std::get<MethodSuccess>(ok).value, EncodableValue(5.5));

    auto err = StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeErrorEnvelope("io", "disk full", EncodableValue(int32_t{28})));
    ASSERT_TRUE(std::holds_alternative<MethodError>(err));
    EXPECT_EQ(std::get<MethodError>(err).code, "io");
    EXPECT_EQ(std::get<MethodError>(err).message, "disk full");
    EXPECT_EQ(std::get<MethodError>(err).details, EncodableValue(int32_t{28}));

    // An empty reply decodes as not implemented, while a single byte that forms no complete
    // envelope throws.
    EXPECT_TRUE(std::holds_alternative<MethodNotImplemented>(StandardMethodCodec::decodeEnvelope({})));
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope({2}), CodecError);
}

TEST(MethodChannel, SuccessErrorNotImplementedAndLateReplies) {
    LocalBinaryMessenger messenger;
    MethodChannel server(&messenger, "zelvo.studio/test");
    MethodChannel client(&messenger, "zelvo.studio/test");
    std::shared_ptr<MethodResponder> kept;
    // The handler answers by method name; for later it keeps the responder and returns without
    // answering.
    server.setMethodCallHandler([&kept](const MethodCall& call, std::shared_ptr<MethodResponder> result) {
        if (call.method == "echo")
            result->success(call.arguments);
        else if (call.method == "fail")
            result->error("bad", "не удалось");
        else if (call.method == "later")
            kept = result; // answered after the handler returned
        else
            result->notImplemented();
    });

    std::vector<MethodResult> results;
    auto collect = [&results](const MethodResult& r) { results.push_back(r); };
    // 2^33 does not fit in 32 bits, so the echo also shows that the wider integer survives.
    client.invokeMethod("echo", EncodableValue(int64_t{1} << 33), collect);
    client.invokeMethod("fail", {}, collect);
    client.invokeMethod("unknown", {}, collect);
    client.invokeMethod("later", {}, collect);
    // Only three replies can arrive before kept is answered; waiting for kept as well makes sure
    // the later call reached the handler.
    waitForReplies([&] { return results.size() == 3 && kept; });
    ASSERT_EQ(results.size(), 3u);
    // Replies are indexed in call order: echo, fail, unknown.
    EXPECT_EQ(std::get<MethodSuccess>(results[0]).value, EncodableValue(int64_t{1} << 33));
    EXPECT_EQ(std::get<MethodError>(results[1]).message, "не удалось");
    EXPECT_TRUE(std::holds_alternative<MethodNotImplemented>(results[2]));
    ASSERT_TRUE(kept);
    // This is answered outside the event loop, and the next line expects the callback to have run
    // before success returned.
    kept->success(EncodableValue("поздно"));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(std::get<MethodSuccess>(results[3]).value, EncodableValue("поздно"));
}

TEST(MethodChannel, UnservedChannelFailsCleanly) {
    LocalBinaryMessenger messenger;
    MethodChannel client(&messenger, "zelvo.exchange.android");
    std::optional<MethodResult> result;
    // No handler is registered under this name, so the client gets an error with the
    // missing-handler code rather than no reply.
    client.invokeMethod("devices", {}, [&result](const MethodResult& r) { result = r; });
    waitForReplies([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<MethodError>(*result));
    EXPECT_EQ(std::get<MethodError>(*result).code, MethodChannel::kMissingHandler);
}

TEST(MethodChannel, DroppedResponderAnswersNotImplemented) {
    LocalBinaryMessenger messenger;
    MethodChannel server(&messenger, "c");
    // The handler drops its responder unanswered; releasing the last reference must send not
    // implemented.
    server.setMethodCallHandler([](const MethodCall&, std::shared_ptr<MethodResponder>) {});
    std::optional<MethodResult> result;
    // The client channel is a temporary destroyed at the end of this statement, so the reply has
    // to reach the callback without it.
    MethodChannel(&messenger, "c").invokeMethod("x", {}, [&result](const MethodResult& r) { result = r; });
    waitForReplies([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::holds_alternative<MethodNotImplemented>(*result));
}
