/*
 * Tests the firmware catalog fetch and the firmware file download against a local test server from
 * the fixture. Catalog tests serve a JSON catalog at one path, run the repository through an
 * awaited callback, and check both the returned model and the update view's state. Download tests
 * serve a file along with an entry whose size and CRC match it, then change one field at a time.
 * They check whether the result holds the bytes or an UpdateStatus, and how many requests reached
 * the file path. The server, the app container and the view notifier are shared within each test,
 * so each case resets the view first.
 */
#include "app/pages/top_bar/update/backend/firmware_repository.h"

#include "app/driver/connection_state.h"
#include "app/firmware/crc32.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/update_view.h"
#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"

#include <nlohmann/json.hpp>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// Kept as a std::string so that both serve() and requests() can use the same catalog path.
const std::string kCatalog(kOlderCatalogPath);

// Every value is a string, as the catalog reader demands (see the Size case below). The Crc32 and
// Size values here are never checked, because these entries are only parsed and never downloaded.
nlohmann::ordered_json entry(const std::string& version) {
    return {{"Version", version},
            {"Date", "01.02.2024"},
            {"Crc32", "0"},
            {"Size", "1"},
            {"Name", "Solstice"},
            {"Url", "https://h/a.zfw"},
            {"Description", "Описание"}};
}

// Key names, including their spelling, are used as they stand, and the list goes in under the last
// key.
nlohmann::ordered_json catalog(nlohmann::ordered_json list) {
    return {{"Type", "PLATFORM"},
            {"Device", "Zelvo-r"},
            {"Release", "Stable"},
            {"FrimwareList", std::move(list)}};
}

class OlderFirmwareTest : public FirmwareServerFixture {
protected:
    void SetUp() override {
        FirmwareServerFixture::SetUp();
        // Runs after the base SetUp so the container exists. The recorded device version text
        // includes "1.2", which the catalog's first entry is compared against.
        appRef.read(deviceVersionPrdr).update(1, 1, 6, "1.2", "1.0", "2", "Platform", "Zelvo-r", "Main");
    }

    // The body is dump() output, which is UTF-8, so only the content type varies between decoding
    // cases.
    void serveCatalog(const nlohmann::ordered_json& document, std::string contentType = "application/json") {
        server.serve(kCatalog, QByteArray::fromStdString(document.dump()),
                     {.contentType = std::move(contentType)});
    }
    std::optional<FirmwareResult<FirmwareModel>> fetch() {
        return await<FirmwareResult<FirmwareModel>>([](FirmwareCallback<FirmwareModel> done) {
            // A fresh repository is built from the container on each call, unlike the cached
            // provider tested further down.
            FirmwareRepositiry(appRef.container()).getFurmwareInfo(done);
        });
    }
    UpdateViewNotifier& view() { return appRef.read(frimwareUpdateViewPrdr); }

    // Serves `file` and gives the entry that names it.
    FirmwareInfoModel fileEntry(const QByteArray& file, sim::WebRouteOptions options = {}) {
        // The entry's CRC-32 and size are computed from the exact served bytes, so an unmodified
        // entry passes every check. Each failure case changes one field.
        server.serve("/f/a.zfw", file, options);
        const uint32_t crc = crc32Ieee(
            std::span(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size())));
        return FirmwareInfoModel{"2.0",
                                 "01.02.2024",
                                 std::to_string(crc),
                                 std::to_string(file.size()),
                                 "Solstice",
                                 url("/f/a.zfw").toString().toStdString(),
                                 ""};
    }
    std::optional<FirmwareDownload> download(const FirmwareInfoModel& e) {
        return await<FirmwareDownload>([&e](std::function<void(FirmwareDownload)> done) {
            downloadFirmware(appRef.container(), e, done);
        });
    }
};

// The comparison is textual: "1.20" and "1.2 " both differ from "1.2", so they ask for an update.
// The trailing "1.2" entry shows that only the first entry counts.
TEST_F(OlderFirmwareTest, TheFirstEntryDecidesTheUpdateByExactVersionText) {
    struct Case {
        const char* first;
        UpdateStatus status;
    };
    for (const Case& c :
         {Case{"1.2", UpdateStatus::appNoUpdateRequired}, Case{"1.20", UpdateStatus::appUpdateRequired},
          Case{"1.2 ", UpdateStatus::appUpdateRequired}}) {
        SCOPED_TRACE(c.first);
        // Resets the view before each case so that no status carries over. In every case the
        // button ends at download.
        view().update({.btnAction = UpdateBtnAction::getJson, .status = UpdateStatus::cancel});
        serveCatalog(catalog({entry(c.first), entry("1.2")}));
        auto result = fetch();
        ASSERT_TRUE(result && result->ok()) << result->failure().message();
        EXPECT_EQ(result->value().frimwareList.size(), 2u);
        EXPECT_EQ(view().state().status, c.status);
        EXPECT_EQ(view().state().btnAction, UpdateBtnAction::download);
    }
}

TEST_F(OlderFirmwareTest, ACatalogThatBreaksTheFormatOrStatusFailsAndLeavesTheStateAlone) {
    view().update({.btnAction = UpdateBtnAction::getJson, .status = UpdateStatus::cancel});
    const UpdateViewModel before = view().state();

    // A numeric Size and a missing Description each produce their own message, so both checks are
    // exercised.
    nlohmann::ordered_json numberSize = entry("2.0");
    numberSize["Size"] = 1024;
    nlohmann::ordered_json noDescription = entry("2.0");
    noDescription.erase("Description");
    serveCatalog(catalog({numberSize}));
    auto result = fetch();
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->failure().message(), "Ключ \"Size\" каталога должен быть строкой.");
    serveCatalog(catalog({noDescription}));
    result = fetch();
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->failure().message(), "В каталоге нет ключа \"Description\".");

    // Valid JSON that is not an object is still rejected.
    server.serve(kCatalog, "[1]", {.contentType = "application/json"});
    EXPECT_FALSE(fetch()->ok()) << "not an object";
    // A truncated document is reported as a format failure, not a transport failure.
    server.serve(kCatalog, "{", {.contentType = "application/json"});
    EXPECT_EQ(fetch()->failure().kind(), FirmwareFailure::Kind::format);
    // The body is a valid catalog, so the failure can come only from the 404 status.
    server.serve(kCatalog, QByteArray::fromStdString(catalog({entry("2.0")}).dump()),
                 {.status = 404, .contentType = "application/json"});
    EXPECT_EQ(fetch()->failure().message(), "Сервер вернул HTTP 404.")
        << "a catalog comes with status 200 only";
    // None of the five failures above touched the view.
    EXPECT_EQ(view().state(), before);
}

// Decoding cases: an application/json type is matched case-insensitively and tolerates spaces and
// a quoted charset, so it reads as UTF-8. text/plain, or an empty type without a charset, falls
// back to ISO-8859-1. An explicit charset=UTF-8 overrides that fallback.
TEST_F(OlderFirmwareTest, TheCatalogTextIsDecodedByItsContentType) {
    nlohmann::ordered_json e = entry("1.2");
    e["Description"] = "Новый эквалайзер";
    const std::string utf8 = catalog({e}).dump();
    struct Case {
        const char* contentType;
        std::string description;
    };
    // Read as ISO-8859-1, each byte of the UTF-8 text becomes a character of its own.
    const std::string latin1 = QString::fromLatin1("Новый эквалайзер").toUtf8().toStdString();
    for (const Case& c :
         {Case{"application/json", "Новый эквалайзер"},
          Case{"Application/JSON ; charset=\"utf-8\"", "Новый эквалайзер"}, Case{"text/plain", latin1},
          Case{"", latin1}, Case{"text/plain; charset=UTF-8", "Новый эквалайзер"}}) {
        SCOPED_TRACE(c.contentType);
        serveCatalog(catalog({e}), c.contentType);
        auto result = fetch();
        ASSERT_TRUE(result && result->ok()) << result->failure().message();
        EXPECT_EQ(result->value().frimwareList.front().description, c.description);
    }
    // An unknown charset is a failure that names the charset, not a guess.
    serveCatalog(catalog({e}), "application/json; charset=koi8-r");
    EXPECT_EQ(fetch()->failure().message(), "Неизвестная кодировка каталога прошивок: koi8-r.");
}

TEST_F(OlderFirmwareTest, AnEmptyListIsDeliveredAndChangesNothing) {
    view().update({.status = UpdateStatus::cancel});
    const UpdateViewModel before = view().state();
    // An empty list parses successfully but gives no first entry to compare against, so the status
    // stays as it was.
    serveCatalog(catalog(nlohmann::ordered_json::array()));
    auto result = fetch();
    ASSERT_TRUE(result && result->ok());
    EXPECT_TRUE(result->value().frimwareList.empty());
    EXPECT_EQ(view().state(), before);
}

TEST_F(OlderFirmwareTest, TheCatalogProviderKeepsItsResultUntilInvalidated) {
    serveCatalog(catalog({entry("1.2")}));
    auto& info = appRef.read(frimwareInfoPrdr);
    // The first read starts the fetch, so the provider reports loading before any reply has
    // arrived.
    EXPECT_TRUE(info.read().isLoading());
    ASSERT_TRUE(waitFor([&] { return !info.read().isLoading(); }));
    ASSERT_TRUE(info.read().hasValue());
    serveCatalog(catalog({entry("1.3")}));
    // Lets any queued work run so that a second fetch, if one were started, would have a chance to
    // show.
    drainPostedEvents();
    EXPECT_EQ(info.read().value->frimwareList.front().version, "1.2") << "kept";
    EXPECT_EQ(server.requests(kCatalog), 1);

    // Only invalidate() makes the provider fetch again, which picks up the newer catalog.
    info.invalidate();
    ASSERT_TRUE(waitFor([&] { return !info.read().isLoading(); }));
    EXPECT_EQ(info.read().value->frimwareList.front().version, "1.3");
    // A failed refetch surfaces as an error state on the provider.
    server.serve(kCatalog, "{", {.contentType = "application/json"});
    info.invalidate();
    ASSERT_TRUE(waitFor([&] { return !info.read().isLoading(); }));
    EXPECT_TRUE(info.read().hasError());
}

TEST_F(OlderFirmwareTest, AVerifiedFileEndsWithFullProgress) {
    view().update({.btnAction = UpdateBtnAction::cancellation, .status = UpdateStatus::appDownload});
    // 200 KiB is large enough that progress can be reported before the end.
    const QByteArray file = patternBytes(200 * 1024);
    std::vector<double> progress;
    auto watch = view().listen([&](const UpdateViewModel& m) { progress.push_back(m.progress); });
    auto result = download(fileEntry(file));
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(*result));
    EXPECT_EQ(std::get<std::vector<uint8_t>>(*result).size(), static_cast<size_t>(file.size()));
    // How many steps the progress takes depends on how the bytes arrive: the
    // whole file may come in one read on a busy machine.
    ASSERT_FALSE(progress.empty());
    // Only the first and last values are checked, because the number of steps in between varies.
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(view().state().progress, 1.0);
}

TEST_F(OlderFirmwareTest, AnythingButAVerifiedFileFailsAndOnlyAnotherFileIsCalledDamaged) {
    const QByteArray file = patternBytes(4096);
    struct Case {
        const char* name;
        std::function<FirmwareInfoModel()> entry;
        int requests; // of the file: none when it fails before anything is asked
        UpdateStatus status = UpdateStatus::appDownloadError;
    };
    // Cases with zero requests are refused before anything is asked: a plain http address, a 2 MiB
    // size, and a size that is not a number. A 404 is a plain download error. Only a body whose
    // length or CRC disagrees with the entry is reported as damaged.
    const std::vector<Case> cases = {
        {"http address",
         [&] {
             FirmwareInfoModel e = fileEntry(file);
             e.url = "http://" + server.authority() + "/f/a.zfw";
             return e;
         },
         0},
        {"size of 2 MiB",
         [&] {
             FirmwareInfoModel e = fileEntry(file);
             e.size = std::to_string(2 * 1024 * 1024);
             return e;
         },
         0},
        {"size not a number",
         [&] {
             FirmwareInfoModel e = fileEntry(file);
             e.size = "4 KiB";
             return e;
         },
         0},
        {"status 404", [&] { return fileEntry(file, {.status = 404}); }, 1},
        {"declared length of size + 1",
         [&] { return fileEntry(file, {.declaredLength = file.size() + 1, .stallAfter = 0}); }, 1,
         UpdateStatus::appDownloadDamaged},
        {"shorter body",
         [&] {
             // With no length header, the mismatch comes only from the catalog's size.
             FirmwareInfoModel e = fileEntry(file, {.omitLength = true});
             e.size = std::to_string(file.size() + 1);
             return e;
         },
         1, UpdateStatus::appDownloadDamaged},
        {"longer body",
         [&] {
             FirmwareInfoModel e = fileEntry(file, {.omitLength = true});
             e.size = std::to_string(file.size() - 1);
             return e;
         },
         1, UpdateStatus::appDownloadDamaged},
        {"CRC mismatch",
         [&] {
             FirmwareInfoModel e = fileEntry(file);
             // Flipping the lowest bit gives a CRC that cannot match.
             e.crc32 = std::to_string(std::stoul(e.crc32) ^ 1u);
             return e;
         },
         1, UpdateStatus::appDownloadDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().update({.btnAction = UpdateBtnAction::cancellation, .progress = 0.0});
        // Requests to the file path add up across cases, so the count is compared as a difference.
        const int before = server.requests("/f/a.zfw");
        auto result = download(c.entry());
        ASSERT_TRUE(result);
        ASSERT_TRUE(std::holds_alternative<UpdateStatus>(*result));
        EXPECT_EQ(std::get<UpdateStatus>(*result), c.status);
        EXPECT_EQ(server.requests("/f/a.zfw") - before, c.requests);
    }
}

TEST_F(OlderFirmwareTest, ACancelStopsTheDownloadAndShowsCancel) {
    const QByteArray file = patternBytes(4096);
    const FirmwareInfoModel e = fileEntry(file, {.stallAfter = 1000});
    view().update({.btnAction = UpdateBtnAction::cancellation, .status = UpdateStatus::appDownload});
    std::optional<FirmwareDownload> result;
    downloadFirmware(appRef.container(), e, [&](FirmwareDownload r) { result = std::move(r); });
    // Waits for some progress so that the cancel lands during the transfer.
    ASSERT_TRUE(waitFor([&] { return view().state().progress > 0.0; }));
    // The screen's cancel.
    view().update({.btnAction = UpdateBtnAction::download, .progress = 0.0, .status = UpdateStatus::cancel});
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<UpdateStatus>(*result)) << "no unverified bytes reach the install";
    EXPECT_EQ(std::get<UpdateStatus>(*result), UpdateStatus::cancel);
    EXPECT_EQ(view().state().status, UpdateStatus::cancel);
    EXPECT_EQ(view().state().progress, 0.0);
    EXPECT_EQ(view().state().btnAction, UpdateBtnAction::download);
}

TEST_F(OlderFirmwareTest, ALostConnectionSendsTheFlowBackToTheCatalog) {
    ConnectionNotifier& connection = appRef.read(connectionState);
    // The state starts as connected so that the disconnect below is a real change.
    connection.copyWith({.generalStatus = WorkState::connected});
    view().update(
        {.btnAction = UpdateBtnAction::cancellation, .progress = 0.5, .status = UpdateStatus::appUpload});
    view().updateUi();
    connection.deviceDisconnected();
    // After the disconnect, the button returns to getJson while the progress and the status are
    // kept.
    const UpdateViewModel expected{0.5, UpdateBtnAction::getJson, 1, UpdateStatus::appUpload};
    EXPECT_EQ(view().state(), expected);
}

} // namespace
