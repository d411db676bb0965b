// A release from the built update file to the published catalog: the
// application's client and release preparation against the program's channel
// and publication, in a temporary folder.
#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_release.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "runner/platform/firmware_files_channel.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"
#include "tests/support/firmware_packaging.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::testing::formatFailureText;
using zelvo::testing::olderLineOptions;
using zelvo::testing::ScriptedDialogs;
using zelvo::testing::testFileBytes;
using zelvo::testing::waitFor;
using zelvo::testing::writeTestFile;

namespace {

// The channel is registered without explicit file operations, and FirmwareFiles is the
// application's client on the same in-process messenger.
class FirmwareReleaseFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        runner::registerFirmwareFilesChannel(&messenger, nullptr, dialogs);
    }

    // Turns a callback-style FirmwareFiles call into its outcome by pumping the event loop. On
    // timeout, the EXPECT fails and an empty outcome is returned.
    template <class T, class Start> FirmwareFilesOutcome<T> run(Start start) {
        std::optional<FirmwareFilesOutcome<T>> outcome;
        start([&](const FirmwareFilesOutcome<T>& o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(FirmwareFilesOutcome<T>{});
    }

    // Each call reads catalog.json from disk again, so the second call sees what the publication
    // wrote.
    std::optional<FirmwareCatalog> chooseCatalog() {
        dialogs->choose(dir.filePath("catalog.json"));
        const auto opened = run<FirmwareCatalog>([&](auto done) { files.openCatalog(done); });
        // An outcome with neither a value nor an error is a cancelled dialog.
        EXPECT_TRUE(opened.value) << (opened.error ? opened.error->message.toStdString() : "cancelled");
        return opened.value;
    }

    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    FirmwareFiles files{&messenger};
};

} // namespace

// The catalog uses CRLF line ends and has a "Mirror" field the release does not know; both must
// survive the rewrite.
TEST_F(FirmwareReleaseFlowTest, APreparedReleaseIsPublishedAndItsVersionThenRefused) {
    const QByteArray original =
        "{\r\n\"Device\": \"Zelvo-r\", \"Type\": \"PLATFORM\", \"Release\": \"r\",\r\n"
        "\"FrimwareList\": [], \"Mirror\": \"kept\"}\r\n";
    writeTestFile(dir.filePath("catalog.json"), original);
    ASSERT_TRUE(QDir(dir.path()).mkdir("files"));

    const FirmwarePackage package = buildFirmwarePackage(firmwarePackageRequest(
        std::vector<uint8_t>(1000, 0x42), olderLineOptions(), MemoryPreferencesStore()));

    const std::optional<FirmwareCatalog> chosen = chooseCatalog();
    ASSERT_TRUE(chosen);
    const FirmwareCatalog& catalog = *chosen;
    // An empty firmware list offers no base URL to suggest.
    EXPECT_EQ(catalog.suggestedBaseUrl(), "");
    const FirmwareReleasePlan plan = prepareFirmwareRelease("https://fw.example.com/zelvo", catalog,
                                                            "Первый выпуск", "board r2", "Solstice", package);
    dialogs->choose(dir.filePath("files"));
    // The picker is started from the chosen catalog's path, as the channel tests check.
    const auto folder = run<QString>([&](auto done) { files.selectReleaseFolder(catalog.location(), done); });
    ASSERT_TRUE(folder.value);
    const auto published =
        run<FirmwareReleaseResult>([&](auto done) { files.publishRelease(plan, *folder.value, done); });
    ASSERT_TRUE(published.value) << published.error->code << ": " << published.error->message.toStdString();

    // The firmware file is named after the release name plus ".zfw", space included.
    EXPECT_EQ(published.value->firmware, dir.filePath("files/board r2.zfw"));
    EXPECT_EQ(
        testFileBytes(published.value->firmware),
        QByteArray(reinterpret_cast<const char*>(package.bytes.data()), qsizetype(package.bytes.size())));
    EXPECT_EQ(testFileBytes(published.value->backup), original);
    const QByteArray written = testFileBytes(dir.filePath("catalog.json"));
    EXPECT_EQ(written,
              QByteArray(reinterpret_cast<const char*>(plan.updated.data()), qsizetype(plan.updated.size())));
    const auto json = nlohmann::ordered_json::parse(written.toStdString());
    // The space in the file name is percent-encoded in the URL, giving "board%20r2.zfw".
    EXPECT_EQ(json["FrimwareList"][0]["Url"], "https://fw.example.com/zelvo/board%20r2.zfw");
    EXPECT_EQ(json["Mirror"], "kept");
    EXPECT_TRUE(written.contains("\r\n"));

    // The catalog as it now stands offers the same folder and refuses the
    // version; the old selection no longer matches the file on disk.
    const std::optional<FirmwareCatalog> reread = chooseCatalog();
    ASSERT_TRUE(reread);
    const FirmwareCatalog& again = *reread;
    // The suggestion is now the folder of the listed URL, with a trailing slash.
    EXPECT_EQ(again.suggestedBaseUrl(), "https://fw.example.com/zelvo/");
    EXPECT_EQ(formatFailureText([&] {
                  prepareFirmwareRelease(again.suggestedBaseUrl(), again, "Снова", "board r3", "Solstice",
                                         package);
              }),
              "Версия 1.000 уже есть в JSON. Подготовьте прошивку с новым номером версии.");
    // The old plan still carries the catalog bytes it was prepared from, which no longer match the
    // file on disk.
    const auto stale =
        run<FirmwareReleaseResult>([&](auto done) { files.publishRelease(plan, *folder.value, done); });
    ASSERT_TRUE(stale.error);
    EXPECT_EQ(stale.error->code, "firmware_release");
    EXPECT_EQ(firmwareReleaseErrorMessage(stale.error->message),
              "JSON изменился после выбора. Выберите его заново и повторите выпуск.");
}
