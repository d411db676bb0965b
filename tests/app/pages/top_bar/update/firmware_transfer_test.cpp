/*
 * Exercises readFirmwareResource against a local HTTPS server the client trusts through the test
 * authority: a read is either awaited to its result (`read`) or left running (`start`) so a test
 * can advance the manual UI clock and see exactly when a time limit ends it. Each result is either
 * a body with bytes and content type or a failure with a kind and a user-facing message, and the
 * tests pin both. Cases cover the server's status and declared length, the stall, head and total
 * time limits, certificate trust, redirects, and the host and extra authority taken from
 * preferences.
 */
#include "app/pages/top_bar/update/backend/firmware_transfer.h"

#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"

#include <QTemporaryDir>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

class FirmwareTransferTest : public FirmwareServerFixture {
protected:
    using Result = FirmwareResult<FirmwareBody>;

    // Spins the event loop until the callback fires; if it never does, the expectation in await
    // fails and an empty optional comes back.
    std::optional<Result> read(FirmwareRead request) {
        return await<Result>([&](FirmwareCallback<FirmwareBody> done) {
            readFirmwareResource(appRef.container(), std::move(request), std::move(done));
        });
    }
    // Starts a read and leaves it running; the result lands in `pending`.
    void start(FirmwareRead request) {
        // The callback captures the fixture, and the result is seen only through `pending`, which
        // stays empty while the read runs.
        readFirmwareResource(appRef.container(), std::move(request),
                             [this](Result r) { pending.emplace(std::move(r)); });
    }
    // Checks the failure's kind and its exact user-facing text, so a change of wording fails these
    // tests.
    void expectFailure(const std::optional<Result>& result, FirmwareFailure::Kind kind,
                       const std::string& text) {
        ASSERT_TRUE(result);
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->failure().kind(), kind);
        EXPECT_EQ(result->failure().message(), text);
    }

    // The pending read fails with the time-out `text` exactly when `limit` of
    // the UI clock has passed from now.
    void expectTimeoutAfter(std::chrono::milliseconds limit, const std::string& text) {
        // Advancing to 100 ms short of the limit and draining posted events proves nothing fired
        // early; the last 100 ms must then fire it. For a 20 s limit: no result at 19.9 s, the
        // time-out at 20 s.
        constexpr std::chrono::milliseconds kJustBefore{100};
        time->advance(limit - kJustBefore);
        drainPostedEvents();
        ASSERT_FALSE(pending) << "failed before the limit";
        time->advance(kJustBefore);
        ASSERT_TRUE(waitFor([&] { return pending.has_value(); }));
        expectFailure(pending, FirmwareFailure::Kind::timeout, text);
    }

    // Filled by the callback that `start` installs.
    std::optional<Result> pending;
    // Fractions from the read's progress callback, in the order they arrived.
    std::vector<double> progress;
};

TEST_F(FirmwareTransferTest, ABodyComesWithItsContentTypeAndProgressUpToOne) {
    // 300 KiB, that is 307200 bytes; limit and expected are both this exact size, so neither check
    // can refuse it.
    const QByteArray file = patternBytes(300 * 1024);
    server.serve("/f.zfw", file, {.contentType = "application/x-zfw"});
    auto result = read({.address = url("/f.zfw"),
                        .limit = file.size(),
                        .expected = file.size(),
                        .progress = [this](double p) { progress.push_back(p); }});
    ASSERT_TRUE(result && result->ok()) << result->failure().message();
    // The body's bytes are copied into a QByteArray so they can be compared with the served file
    // in one step.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(result->value().bytes.data()),
                         static_cast<qsizetype>(result->value().bytes.size())),
              file);
    EXPECT_EQ(result->value().contentType, "application/x-zfw");
    ASSERT_FALSE(progress.empty());
    // Progress must never go down and must end at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(FirmwareTransferTest, TheServersAnswerIsCheckedBeforeTheBodyIsKept) {
    const QByteArray file = patternBytes(1000);
    // Each case serves the same 1000-byte file but changes how the server answers; every read
    // allows 4096 bytes at most and may expect an exact size.
    struct Case {
        const char* name;
        sim::WebRouteOptions options;
        std::optional<int64_t> expected;
        FirmwareFailure::Kind kind;
        std::string text;
    };
    // A declared 1001 fails against an expected 1000, and 4097 fails against the 4096 limit with
    // nothing expected; stallAfter 0 sends no body byte, so the headers alone decide. Without a
    // declared length the size is known only after the body: 1000 received against 999 expected is
    // too big, against 1001 too short.
    const std::vector<Case> cases = {
        {"status 404", {.status = 404}, 1000, FirmwareFailure::Kind::state, "Сервер вернул HTTP 404."},
        {"status 500",
         {.status = 500},
         std::nullopt,
         FirmwareFailure::Kind::state,
         "Сервер вернул HTTP 500."},
        // The body never comes: only the declared length can have failed it.
        {"declared one byte over the entry",
         {.declaredLength = 1001, .stallAfter = 0},
         1000,
         FirmwareFailure::Kind::format,
         "Размер ответа не совпадает с каталогом прошивок."},
        {"declared over the limit",
         {.declaredLength = 4097, .stallAfter = 0},
         std::nullopt,
         FirmwareFailure::Kind::format,
         "Размер ответа не совпадает с каталогом прошивок."},
        {"no length, more than expected",
         {.omitLength = true},
         999,
         FirmwareFailure::Kind::format,
         "Файл прошивки превышает допустимый размер."},
        {"no length, less than expected",
         {.omitLength = true},
         1001,
         FirmwareFailure::Kind::format,
         "Файл прошивки скачан не полностью."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves the route anew with this case's options before each read.
        server.serve("/f.zfw", file, c.options);
        expectFailure(read({.address = url("/f.zfw"), .limit = 4096, .expected = c.expected}), c.kind,
                      c.text);
    }
}

TEST_F(FirmwareTransferTest, AStalledBodyFailsAfterTwentySecondsOfTheUiClock) {
    // The server sends the first 100 bytes and then holds the rest.
    server.serve("/f.zfw", patternBytes(1000), {.stallAfter = 100});
    start({.address = url("/f.zfw"), .limit = 1000, .expected = 1000, .progress = [this](double p) {
               progress.push_back(p);
           }});
    // The first progress report proves data flowed, so the 20 s that follow count a gap without
    // data and not the wait for the head.
    ASSERT_TRUE(waitFor([&] { return !progress.empty(); })) << "the first chunk never came";
    expectTimeoutAfter(20s, "Передача прошивки прервалась: 20 с без данных.");
}

TEST_F(FirmwareTransferTest, AHeadThatDoesNotComeFailsAfterTwentySeconds) {
    // The server takes the request but never sends headers.
    server.serve("/catalog.json", "{}", {.holdHead = true});
    start({.address = url("/catalog.json"), .limit = 4096});
    // Waiting until the server has counted the request makes the limit run from a request it
    // really received.
    ASSERT_TRUE(waitFor([&] { return server.requests("/catalog.json") == 1; }));
    expectTimeoutAfter(20s, "Сервер прошивок не ответил за 20 с.");
}

TEST_F(FirmwareTransferTest, ATransferThatKeepsTricklingEndsAfterSixtySeconds) {
    server.serve("/f.zfw", patternBytes(1000), {.stallAfter = 100});
    start({.address = url("/f.zfw"), .limit = 1000, .expected = 1000, .progress = [this](double p) {
               progress.push_back(p);
           }});
    // Every gap stays under 20 s; the whole transfer's limit counts from the request.
    for (size_t chunks = 1; chunks <= 3; ++chunks) {
        ASSERT_TRUE(waitFor([&] { return progress.size() == chunks; })) << "chunk " << chunks;
        time->advance(15s);
        ASSERT_FALSE(pending) << "after " << chunks * 15 << " s";
        server.resumeBodies(100);
    }
    ASSERT_TRUE(waitFor([&] { return progress.size() == 4; }));
    // The fourth chunk came at 45 s; 15 s more makes 60 s from the request, and the total limit
    // ends the read.
    expectTimeoutAfter(15s, "Загрузка не уложилась в 60 с.");
}

TEST_F(FirmwareTransferTest, OnlyATrustedCertificateAndHttpsRedirectsAreAccepted) {
    // A server whose certificate another authority signed.
    sim::TestCertificateAuthority stranger("stranger CA");
    sim::FirmwareWebServer impostor(stranger.issueLocalServer());
    ASSERT_TRUE(impostor.listen());
    impostor.serve("/f.zfw", patternBytes(10));
    // The certificate signed by another authority is refused before any request reaches the route,
    // so the failure is a network one and its request count stays 0.
    auto refused = read({.address = impostor.url("/f.zfw"), .limit = 10});
    ASSERT_TRUE(refused && !refused->ok());
    EXPECT_EQ(refused->failure().kind(), FirmwareFailure::Kind::network);
    EXPECT_EQ(impostor.requests("/f.zfw"), 0) << "nothing was asked of it";

    server.serve("/f.zfw", patternBytes(10));
    // A redirect from one https route to another on the same trusted server is followed, and the
    // body arrives whole.
    server.serve("/moved.zfw", {}, {.redirectTo = url("/f.zfw").toString().toStdString()});
    auto followed = read({.address = url("/moved.zfw"), .limit = 10, .expected = 10});
    ASSERT_TRUE(followed && followed->ok()) << followed->failure().message();
    EXPECT_EQ(followed->value().bytes.size(), 10u);

    // A redirect to plain http on the same host is not followed and ends as a network failure.
    server.serve("/downgrade.zfw", {}, {.redirectTo = "http://" + server.authority() + "/f.zfw"});
    auto downgraded = read({.address = url("/downgrade.zfw"), .limit = 10});
    ASSERT_TRUE(downgraded && !downgraded->ok());
    EXPECT_EQ(downgraded->failure().kind(), FirmwareFailure::Kind::network);

    // An http address given directly is refused as a format failure, before the server is asked.
    expectFailure(read({.address = QUrl("http://" + QString::fromStdString(server.authority()) + "/f.zfw"),
                        .limit = 10}),
                  FirmwareFailure::Kind::format, "Адрес прошивки должен быть адресом https.");
    // Of the three reads aimed at /f.zfw on this server, only the followed https redirect arrived.
    EXPECT_EQ(server.requests("/f.zfw"), 1) << "only the https redirect reached the file";
}

// The host and the extra authority come from the tool's preferences.
class FirmwareSettingsTest : public FirmwareTransferTest {
protected:
    // Builds the server from preferences alone, so host and extra authority come from the store
    // the tests write to.
    std::shared_ptr<FirmwareServer> firmwareServer() override {
        return std::make_shared<FirmwareServer>(preferences);
    }
};

TEST_F(FirmwareSettingsTest, TheExtraAuthorityComesFromAFileNamedInTheSettings) {
    server.serve("/f.zfw", patternBytes(10));
    auto withoutAuthority = read({.address = url("/f.zfw"), .limit = 10});
    ASSERT_TRUE(withoutAuthority && !withoutAuthority->ok())
        << "the system's authorities do not know the server";

    // The PEM file lives in a temporary folder, removed when the folder object goes out of scope.
    QTemporaryDir folder;
    const QString caFile = folder.filePath("ca.pem");
    QFile file(caFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testAuthority().certificate().toPem());
    file.close();
    // The next read meets the preference as it now stands, so writing it between reads takes
    // effect.
    preferences->setString(kFirmwareExtraCaPreference, caFile.toStdString());
    auto trusted = read({.address = url("/f.zfw"), .limit = 10});
    ASSERT_TRUE(trusted && trusted->ok()) << trusted->failure().message();

    // A path to a file that does not exist fails the read, and the message names that file.
    preferences->setString(kFirmwareExtraCaPreference, folder.filePath("missing.pem").toStdString());
    auto missing = read({.address = url("/f.zfw"), .limit = 10});
    ASSERT_TRUE(missing && !missing->ok());
    EXPECT_NE(missing->failure().message().find("missing.pem"), std::string::npos)
        << missing->failure().message();
    EXPECT_EQ(server.requests("/f.zfw"), 1) << "no transfer runs on a trust the user did not mean";
}

// With no host set the default host is used; a host with a port is taken as given; a host with
// user info, a path, a query or a space makes address() fail.
TEST(FirmwareServerAddress, TheHostSettingMakesAPlainHttpsAddress) {
    auto store = std::make_shared<MemoryPreferencesStore>();
    FirmwareServer server(store);
    EXPECT_EQ(server.address("/Zelvo/a.json").value().toString().toStdString(),
              std::string("https://") + kDefaultFirmwareHost + "/Zelvo/a.json");
    store->setString(kFirmwareHostPreference, "127.0.0.1:8443");
    EXPECT_EQ(server.address("/Zelvo/a.json").value().toString(), "https://127.0.0.1:8443/Zelvo/a.json");
    for (const char* bad : {"user@host", "host/extra", "host?x=1", "ho st"}) {
        store->setString(kFirmwareHostPreference, bad);
        EXPECT_FALSE(server.address("/Zelvo/a.json").ok()) << bad;
    }
}

} // namespace
