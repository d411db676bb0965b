/*
 * Drives FirmwareFiles against a MethodChannel server on the firmware files channel of a
 * LocalBinaryMessenger. The fixture's server records every call and answers with whatever Reply is
 * currently set, so a test sets the reply first and then runs an operation. run waits on the event
 * loop for the operation's callback. Tests check the method names and arguments sent, the typed
 * results built from replies, and null replies read as cancellation. They also check how errors,
 * wrong reply shapes, not implemented and an unserved channel map to FirmwareFilesError kinds and
 * texts.
 */
#include "app/engine/file_channels.h"
#include "app/engine/method_channel.h"
#include "app/firmware/firmware_failure_text.h"
#include "app/firmware/firmware_files.h"
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

using namespace zelvo;
using engine::EncodableMap;
using engine::EncodableValue;
using zelvo::testing::waitFor;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileBytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A catalog with the four fields the reader requires plus one extra; publish sends its bytes back
// as original.
const std::string kCatalog =
    R"({"Device": "Zelvo-r", "Type": "PLATFORM", "Release": "r", "FrimwareList": [], "Extra": 1})";

// Stands in for the program: records each call and answers it as the test says.
class FirmwareFilesTest : public ::testing::Test {
protected:
    // Set before an operation and used for every call until changed; kind picks which responder
    // method the server calls.
    struct Reply {
        enum { value, error, notImplemented } kind = value;
        EncodableValue payload;
        std::string code;
        std::string message;
    };

    void SetUp() override {
        server.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::shared_ptr<engine::MethodResponder> r) {
                // The call is recorded before it is answered, so it counts even when its reply is
                // an error.
                calls.push_back(call);
                if (reply.kind == Reply::error)
                    r->error(reply.code, reply.message);
                else if (reply.kind == Reply::notImplemented)
                    r->notImplemented();
                else
                    r->success(reply.payload);
            });
    }

    void answer(EncodableValue value) { reply = {Reply::value, std::move(value), {}, {}}; }
    void fail(std::string code, std::string message) {
        reply = {Reply::error, {}, std::move(code), std::move(message)};
    }

    // If no reply comes in time, the EXPECT fails and a default outcome with neither value nor
    // error is returned, so the test can go on.
    template <class T, class Start> FirmwareFilesOutcome<T> run(Start start) {
        std::optional<FirmwareFilesOutcome<T>> outcome;
        start([&](const FirmwareFilesOutcome<T>& o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(FirmwareFilesOutcome<T>{});
    }

    FirmwareFilesOutcome<FirmwareSource> openBin() {
        return run<FirmwareSource>([&](auto done) { files.openBin(done); });
    }
    FirmwareFilesOutcome<FirmwareCatalog> openCatalog() {
        return run<FirmwareCatalog>([&](auto done) { files.openCatalog(done); });
    }
    FirmwareFilesOutcome<QString> save() {
        return run<QString>([&](auto done) { files.save("board.zfw", {1, 2}, done); });
    }
    FirmwareFilesOutcome<QString> releaseFolder() {
        return run<QString>([&](auto done) { files.selectReleaseFolder("/srv/fw/catalog.json", done); });
    }
    // The plan holds the catalog as read, with its path and bytes, the new catalog text, the
    // firmware bytes and the firmware's file name; publishRelease sends them together with the
    // target folder.
    FirmwareFilesOutcome<FirmwareReleaseResult> publish() {
        const FirmwareReleasePlan plan{FirmwareCatalog::read("/srv/fw/catalog.json", fileBytesOf(kCatalog)),
                                       fileBytesOf("{}\n"), Bytes{9, 8, 7}, "board.zfw"};
        return run<FirmwareReleaseResult>(
            [&](auto done) { files.publishRelease(plan, "/srv/fw/files", done); });
    }
    // The outer optional marks that the callback ran; the inner one is the error, empty on
    // success.
    std::optional<FirmwareFilesError> reveal() {
        std::optional<std::optional<FirmwareFilesError>> outcome;
        files.reveal("/srv/fw/files/board.zfw",
                     [&](const std::optional<FirmwareFilesError>& e) { outcome = e; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(std::nullopt);
    }

    // Members are built in declaration order, so the messenger exists before server and files take
    // its address and is destroyed after them.
    engine::LocalBinaryMessenger messenger;
    engine::MethodChannel server{&messenger, engine::kFirmwareFilesChannelName};
    FirmwareFiles files{&messenger};
    std::vector<engine::MethodCall> calls;
    Reply reply;
};

} // namespace

// A null reply serves every operation here except publish, which is given the map it needs.
TEST_F(FirmwareFilesTest, EachOperationIsOneCallWithItsArguments) {
    answer(EncodableValue());
    openBin();
    // openUpdate sends the same open method as openBin, but with packages set to true.
    run<FirmwareSource>([&](auto done) { files.openUpdate(done); });
    openCatalog();
    save();
    releaseFolder();
    reveal();
    answer(EncodableMap{{"firmware", "f"}, {"catalog", "c"}, {"backup", "b"}});
    publish();

    // One call per operation, in order: seven operations give seven calls.
    ASSERT_EQ(calls.size(), 7u);
    const std::vector<std::pair<std::string, EncodableValue>> expected = {
        {"open", EncodableValue()},
        {"open", EncodableMap{{"packages", true}}},
        {"openCatalog", EncodableValue()},
        {"save", EncodableMap{{"name", "board.zfw"}, {"bytes", Bytes{1, 2}}}},
        {"releaseFolder", "/srv/fw/catalog.json"},
        {"reveal", "/srv/fw/files/board.zfw"},
        {"publishRelease", EncodableMap{{"folder", "/srv/fw/files"},
                                        {"catalog", "/srv/fw/catalog.json"},
                                        {"original", fileBytesOf(kCatalog)},
                                        {"updated", fileBytesOf("{}\n")},
                                        {"name", "board.zfw"},
                                        {"bytes", Bytes{9, 8, 7}}}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].method, expected[i].first);
        EXPECT_EQ(calls[i].arguments, expected[i].second) << calls[i].method;
    }
}

TEST_F(FirmwareFilesTest, RepliesBecomeTypedResultsAndCancelsBecomeNothing) {
    answer(EncodableMap{{"name", "board.bin"}, {"location", "/srv/board.bin"}, {"bytes", Bytes{1, 2, 3}}});
    const auto source = openBin();
    ASSERT_TRUE(source.value) << source.error->message.toStdString();
    EXPECT_EQ(source.value->name, "board.bin");
    EXPECT_EQ(source.value->bytes, (Bytes{1, 2, 3}));

    answer(EncodableMap{
        {"name", "catalog.json"}, {"location", "/srv/fw/catalog.json"}, {"bytes", fileBytesOf(kCatalog)}});
    // The catalog keeps the location and the exact bytes from the reply.
    const auto catalog = openCatalog();
    ASSERT_TRUE(catalog.value);
    EXPECT_EQ(catalog.value->location(), "/srv/fw/catalog.json");
    EXPECT_EQ(catalog.value->bytes(), fileBytesOf(kCatalog));

    answer("/srv/fw/board.zfw");
    EXPECT_EQ(save().value, "/srv/fw/board.zfw");
    answer("/srv/fw/files");
    EXPECT_EQ(releaseFolder().value, "/srv/fw/files");
    answer(EncodableMap{{"firmware", "/srv/fw/files/board.zfw"},
                        {"catalog", "/srv/fw/catalog.json"},
                        {"backup", "/srv/fw/catalog.json.bak"}});
    const auto published = publish();
    ASSERT_TRUE(published.value);
    EXPECT_EQ(published.value->firmware, "/srv/fw/files/board.zfw");
    EXPECT_EQ(published.value->catalog, "/srv/fw/catalog.json");
    EXPECT_EQ(published.value->backup, "/srv/fw/catalog.json.bak");

    // A null reply means the user cancelled: outcomes have neither value nor error, and reveal
    // reports no error.
    answer(EncodableValue());
    const auto cancelled = [](const auto& outcome) { return !outcome.value && !outcome.error; };
    EXPECT_TRUE(cancelled(openBin()));
    EXPECT_TRUE(cancelled(openCatalog()));
    EXPECT_TRUE(cancelled(save()));
    EXPECT_TRUE(cancelled(releaseFolder()));
    EXPECT_FALSE(reveal());
}

TEST_F(FirmwareFilesTest, FailuresKeepTheirKindCodeAndMessage) {
    // A platform error keeps its code and message unchanged in the outcome.
    fail("firmware_release", "JSON changed since selection; select it again");
    auto published = publish();
    ASSERT_TRUE(published.error);
    EXPECT_EQ(published.error->kind, FirmwareFilesError::Kind::platform);
    EXPECT_EQ(published.error->code, "firmware_release");
    EXPECT_EQ(published.error->message, "JSON changed since selection; select it again");

    fail("firmware_file", "File no longer exists");
    const auto revealed = reveal();
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->code, "firmware_file");
    EXPECT_EQ(revealed->message, "File no longer exists");

    // Unlike the dialogs, publish reads a null reply as a format failure carrying the
    // unfinished-release text.
    answer(EncodableValue());
    published = publish();
    ASSERT_TRUE(published.error);
    EXPECT_EQ(published.error->kind, FirmwareFilesError::Kind::format);
    EXPECT_EQ(published.error->message, "Выпуск не был завершён.");

    // The bytes are valid JSON but a list, not an object with the catalog's fields, so the catalog
    // is refused with a format error.
    answer(EncodableMap{{"name", "catalog.json"}, {"location", "/srv/c.json"}, {"bytes", fileBytesOf("[]")}});
    const auto refused = openCatalog();
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.value);
    EXPECT_EQ(refused.error->kind, FirmwareFilesError::Kind::format);
    EXPECT_EQ(refused.error->message, "Ожидается каталог Zelvo: Type, Device, Release и FrimwareList.");

    struct Case {
        const char* what;
        EncodableValue reply;
        std::function<std::optional<FirmwareFilesError>()> call;
    };
    // Each reply has the wrong shape for its operation, either a missing field or a field of the
    // wrong type, and every one must give Kind::type.
    const std::vector<Case> wrongTypes = {
        {"open without bytes", EncodableMap{{"name", "a.bin"}, {"location", "/a.bin"}},
         [&] { return openBin().error; }},
        {"open with bytes as a text", EncodableMap{{"name", "a.bin"}, {"bytes", "x"}},
         [&] { return openBin().error; }},
        {"save with a number", EncodableValue(int32_t(5)), [&] { return save().error; }},
        {"publication without a backup", EncodableMap{{"firmware", "f"}, {"catalog", "c"}},
         [&] { return publish().error; }},
    };
    for (const Case& c : wrongTypes) {
        answer(c.reply);
        const auto error = c.call();
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->kind, FirmwareFilesError::Kind::type) << c.what;
    }
    // The type error names the missing bytes field, and firmwareFailureText puts the general
    // prefix before it.
    answer(EncodableMap{{"name", "a.bin"}, {"location", "/a.bin"}});
    EXPECT_EQ(firmwareFailureText(*openBin().error),
              "Не удалось выполнить операцию. В ответе программы нет списка байтов «bytes».");

    // No helper exists for this reply kind, so the field is set directly.
    reply = {Reply::notImplemented, {}, {}, {}};
    const auto notImplemented = openBin().error;
    EXPECT_EQ(notImplemented->kind, FirmwareFilesError::Kind::notImplemented);
    EXPECT_EQ(firmwareFailureText(*notImplemented),
              "Не удалось выполнить операцию. Программа не поддерживает эту операцию.");

    // Nothing serves this instance's channel, so the reply is the missing-handler error, which the
    // text maps to a message saying the operations are unavailable.
    FirmwareFiles unserved;
    std::optional<FirmwareFilesOutcome<QString>> outcome;
    unserved.save("a.zfw", {1}, [&](const FirmwareFilesOutcome<QString>& o) { outcome = o; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, engine::MethodChannel::kMissingHandler);
    EXPECT_EQ(firmwareFailureText(*outcome->error),
              "Файловые операции прошивки недоступны: программа их не обслуживает.");
}
