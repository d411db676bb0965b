/*
 * Drives the firmware files method channel from end to end over a local binary messenger. Scripted
 * dialogs answer for the user, and in some tests the file operations fail or meddle at chosen
 * system calls. SetUp registers the channel once, and serve registers it again whenever a test
 * needs other file operations. call sends a method and pumps the event loop until the reply
 * arrives. Each test checks the reply (a value, null or a coded error) and what it left behind:
 * what the dialogs were asked and what the temporary folder holds. The last test gathers every
 * error it can provoke and checks that firmwareFailureText shows each one in Cyrillic, not in the
 * raw English message.
 */
#include "runner/platform/firmware_files_channel.h"

#include "app/engine/file_channels.h"
#include "app/engine/method_channel.h"
#include "app/firmware/firmware_failure_text.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"

#include <QRegularExpression>

#include <set>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::runner;
using zelvo::testing::folderContents;
using zelvo::testing::LockHoldingProcess;
using zelvo::testing::publicationMessages;
using zelvo::testing::ScriptedDialogs;
using zelvo::testing::SystemCallFaults;
using zelvo::testing::tempFilesIn;
using zelvo::testing::testFileBytes;
using zelvo::testing::waitFor;
using zelvo::testing::writeTestFile;

namespace {

using Bytes = std::vector<uint8_t>;

// The filter the open dialog is expected to be asked with by default and for every "packages"
// value except boolean true.
const QString kFirmwareFilter = "Firmware (*.bin *.binary);;All files (*.*)";
// Asked for only when the arguments are a map whose "packages" entry is boolean true.
const QString kPackageFilter = "Q40 firmware (*.bin *.binary *.zfw);;All files (*.*)";

class FirmwareFilesChannelTest : public ::testing::Test {
protected:
    // An ASSERT here ends the test before any call if the temporary folder could not be made; the
    // first registration uses the real file operations.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        serve(systemFileOperations());
    }

    // Registers again on the same messenger and channel name; the tests rely on the newest
    // registration answering the calls that follow.
    void serve(std::shared_ptr<FileOperations> files) {
        registerFirmwareFilesChannel(&messenger, nullptr, dialogs, std::move(files));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Scripts the next dialog to answer with this name inside the temporary folder, which need not
    // exist.
    void choose(const QString& name) { dialogs->choose(path(name)); }

    // If no reply comes before waitFor gives up, the EXPECT fails and MethodNotImplemented is
    // returned, so the test goes on and reports "not implemented" instead of hanging.
    engine::MethodResult call(const std::string& method, const engine::EncodableValue& arguments = {}) {
        std::optional<engine::MethodResult> result;
        channel.invokeMethod(method, arguments, [&](const engine::MethodResult& r) { result = r; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(engine::MethodNotImplemented{});
    }

    // The reply's value, or a text that names what came instead.
    engine::EncodableValue valueOf(const engine::MethodResult& result) {
        // Returning text instead of throwing lets an EXPECT_EQ on a failed call print why it
        // failed.
        if (const auto* success = std::get_if<engine::MethodSuccess>(&result))
            return success->value;
        return "not a value: " + errorOf(result);
    }

    // Yields "code: message", for example "firmware_file: Cannot read file"; "not implemented" for
    // an unknown method; "no error" for a success.
    static std::string errorOf(const engine::MethodResult& result) {
        if (std::holds_alternative<engine::MethodNotImplemented>(result))
            return "not implemented";
        const auto* error = std::get_if<engine::MethodError>(&result);
        return error ? error->code + ": " + error->message : "no error";
    }

    // The error code and message the call was answered with; none for any
    // other reply.
    std::optional<std::pair<std::string, std::string>>
    replyError(const std::string& method, const engine::EncodableValue& arguments = {}) {
        // Any reply that is not a MethodError, success or not-implemented alike, gives nullopt.
        const engine::MethodResult result = call(method, arguments);
        const auto* error = std::get_if<engine::MethodError>(&result);
        if (!error)
            return std::nullopt;
        return std::pair{error->code, error->message};
    }

    // The catalog "[]", without the backups of earlier releases, and the
    // arguments of a release of it into "releases".
    engine::EncodableMap release(const std::string& name = "fw.zfw",
                                 const QByteArray& firmware = "firmware") {
        // Backups from earlier publications in this folder are removed so that each publication
        // starts beside the catalog alone.
        for (const QString& backup : QDir(dir.path()).entryList({QStringLiteral("*.bak")}, QDir::Files))
            QFile::remove(path(backup));
        // "original" must match these bytes on disk; otherwise the publication refuses the catalog
        // as changed since selection.
        writeTestFile(path("FrimwareList.json"), "[]");
        QDir(dir.path()).mkpath("releases");
        return {{"folder", path("releases").toStdString()},
                {"catalog", path("FrimwareList.json").toStdString()},
                {"name", name},
                {"original", Bytes{'[', ']'}},
                {"updated", Bytes{'[', '1', ']'}},
                {"bytes", Bytes(firmware.begin(), firmware.end())}};
    }

    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    engine::MethodChannel channel{&messenger, engine::kFirmwareFilesChannelName};
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

// The default 0xA5 is why the tests compare written files with QByteArray(n, '\xA5').
Bytes bytesOf(size_t size, uint8_t value = 0xA5) {
    return Bytes(size, value);
}

// The map open and openCatalog are expected to answer with: the file's base name, its full path
// and its bytes.
engine::EncodableMap fileReply(const QString& location, const QByteArray& bytes) {
    return {{"name", QFileInfo(location).fileName().toStdString()},
            {"location", location.toStdString()},
            {"bytes", Bytes(bytes.begin(), bytes.end())}};
}

} // namespace

// Cancelling a dialog must give a null value; a failing dialog must give a coded error, and only
// releaseFolder uses the folder wording.
TEST_F(FirmwareFilesChannelTest, ACancelledDialogAnswersNullAndAFailedOneAnError) {
    const std::pair<std::string, engine::EncodableValue> calls[] = {
        {"open", {}},
        {"openCatalog", {}},
        {"save", engine::EncodableMap{{"bytes", bytesOf(4)}, {"name", "fw.zfw"}}},
        {"releaseFolder", {}},
    };
    // cancel and failNext each script only the next dialog, so both are set again on every pass.
    for (const auto& [method, arguments] : calls) {
        dialogs->cancel();
        EXPECT_EQ(valueOf(call(method, arguments)), engine::EncodableValue()) << method;
        dialogs->failNext();
        EXPECT_EQ(errorOf(call(method, arguments)), method == "releaseFolder"
                                                        ? "firmware_file: Cannot select folder"
                                                        : "firmware_file: Cannot open file dialog")
            << method;
    }
    // Neither the cancelled nor the failed save may leave a file behind.
    EXPECT_TRUE(folderContents(dir.path()).empty());
}

// Only a boolean true switches to the package filter; the string "true", the integer 1 and a
// non-map argument all keep the firmware filter.
TEST_F(FirmwareFilesChannelTest, OpenOffersFilesByThePackagesFlagWithinTheLimits) {
    const std::pair<engine::EncodableValue, QString> filters[] = {
        {{}, kFirmwareFilter},
        {engine::EncodableMap{{"packages", true}}, kPackageFilter},
        {engine::EncodableMap{{"packages", false}}, kFirmwareFilter},
        {engine::EncodableMap{{"packages", "true"}}, kFirmwareFilter},
        {engine::EncodableMap{{"packages", 1}}, kFirmwareFilter},
        {"packages", kFirmwareFilter},
    };
    // takeLast removes the entry, so each pass checks only its own dialog.
    for (const auto& [arguments, filter] : filters) {
        call("open", arguments);
        EXPECT_EQ(dialogs->asked.takeLast(), "open " + filter);
    }

    const auto binLimit = static_cast<qsizetype>(engine::kFirmwareBinLimit);
    const auto catalogLimit = static_cast<qsizetype>(engine::kFirmwareCatalogLimit);
    struct Case {
        const char* method;
        const char* file;
        qsizetype size; // -1: no such file
        std::string error;
    };
    // Both limits are inclusive: exactly the limit is accepted, while one byte more and zero bytes
    // are refused with the same message.
    const Case cases[] = {
        {"open", "limit.bin", binLimit, ""},
        {"open", "over.bin", binLimit + 1, "firmware_file: BIN must be between 1 byte and 1 MB"},
        {"open", "empty.bin", 0, "firmware_file: BIN must be between 1 byte and 1 MB"},
        {"open", "gone.bin", -1, "firmware_file: Cannot read file"},
        {"openCatalog", "limit.json", catalogLimit, ""},
        {"openCatalog", "over.json", catalogLimit + 1,
         "firmware_file: Catalog must be between 1 byte and 2 MB"},
        {"openCatalog", "empty.json", 0, "firmware_file: Catalog must be between 1 byte and 2 MB"},
    };
    for (const Case& c : cases) {
        // A size of -1 writes nothing, so the dialog answers with a path that does not exist.
        if (c.size >= 0)
            writeTestFile(path(c.file), QByteArray(c.size, 'f'));
        choose(c.file);
        // The "packages" flag is sent to openCatalog too; its dialog must ignore it.
        const auto result = call(c.method, engine::EncodableMap{{"packages", true}});
        if (c.error.empty()) {
            EXPECT_EQ(valueOf(result), fileReply(path(c.file), QByteArray(c.size, 'f'))) << c.file;
        } else {
            EXPECT_EQ(errorOf(result), c.error) << c.file;
        }
    }
    // The last case was openCatalog with packages true, and the dialog still offered only the
    // catalog filter.
    EXPECT_EQ(dialogs->asked.last(), "open Firmware catalog (*.json)");
}

// A save of exactly the limit replaces the old file entirely, and an empty byte list still creates
// an empty file.
TEST_F(FirmwareFilesChannelTest, SaveReplacesTheChosenFileWholeOrLeavesItAsItWas) {
    const auto limit = engine::kFirmwareFileLimit;
    writeTestFile(path("fw.zfw"), "the previous update file");
    choose("fw.zfw");
    EXPECT_EQ(valueOf(call("save", engine::EncodableMap{{"bytes", bytesOf(limit)}, {"name", "fw.zfw"}})),
              engine::EncodableValue(path("fw.zfw").toStdString()));
    EXPECT_EQ(testFileBytes(path("fw.zfw")), QByteArray(static_cast<qsizetype>(limit), '\xA5'));
    EXPECT_EQ(dialogs->asked, QStringList{"save fw.zfw Zelvo update (*.zfw) zfw"});

    choose("empty.zfw");
    EXPECT_EQ(valueOf(call("save", engine::EncodableMap{{"bytes", Bytes{}}, {"name", "empty.zfw"}})),
              engine::EncodableValue(path("empty.zfw").toStdString()));
    EXPECT_EQ(testFileBytes(path("empty.zfw")), QByteArray());

    // Each refusal is decided from the arguments alone: too many bytes, no map, no name, or
    // "bytes" that are not a byte list.
    const std::pair<const char*, engine::EncodableValue> refused[] = {
        {"firmware_file: File exceeds 1 MB + header",
         engine::EncodableMap{{"bytes", bytesOf(limit + 1)}, {"name", "fw.zfw"}}},
        {"firmware_file: Missing file data", {}},
        {"firmware_file: Missing file data", engine::EncodableMap{{"bytes", bytesOf(4)}}},
        {"firmware_file: Missing file data", engine::EncodableMap{{"bytes", "text"}, {"name", "fw.zfw"}}},
    };
    for (const auto& [error, arguments] : refused)
        EXPECT_EQ(errorOf(call("save", arguments)), error);
    // The two dialogs are the two accepted saves above; a refused save must never ask the user.
    EXPECT_EQ(dialogs->asked.size(), 2) << "no dialog for a refused save";

    // The disk fails once the new bytes are written, before they are flushed.
    SystemCallFaults faults;
    // Only the first fsync fails, after the new bytes were written to disk.
    faults.failFirst = SystemCall::fsync;
    serve(faults.files());
    const auto before = folderContents(dir.path());
    choose("fw.zfw");
    EXPECT_EQ(errorOf(call("save", engine::EncodableMap{{"bytes", bytesOf(16, 1)}, {"name", "fw.zfw"}})),
              "firmware_file: Cannot write file");
    // The folder must hold exactly what it held before, so a failed save leaves neither a partial
    // file nor a temporary one.
    EXPECT_EQ(folderContents(dir.path()), before) << "the old file whole, no temporary file";
}

TEST_F(FirmwareFilesChannelTest, TheReleaseFolderPickerStartsInTheCatalogsFolder) {
    // The argument is a catalog path, and the picker starts in its folder; an empty path, a path
    // with the invalid UTF-8 byte 0xFF and no argument all give no start folder.
    const std::pair<engine::EncodableValue, QString> starts[] = {
        {"/media/releases/FrimwareList.json", "/media/releases"},
        {"", ""},
        {std::string("/media/\xff/FrimwareList.json"), ""},
        {{}, ""},
    };
    for (const auto& [arguments, start] : starts) {
        choose("releases");
        EXPECT_EQ(valueOf(call("releaseFolder", arguments)),
                  engine::EncodableValue(path("releases").toStdString()));
        EXPECT_EQ(dialogs->asked.takeLast(), "folder Папка для новой прошивки in " + start);
    }
}

// Reveal asks the dialogs only for a path that names an existing file, and answers null when it
// succeeds.
TEST_F(FirmwareFilesChannelTest, RevealShowsAFileThatExists) {
    writeTestFile(path("fw.zfw"), "x");
    EXPECT_EQ(valueOf(call("reveal", path("fw.zfw").toStdString())), engine::EncodableValue());
    EXPECT_EQ(dialogs->asked, QStringList{"reveal " + path("fw.zfw")});

    EXPECT_EQ(errorOf(call("reveal", path("deleted.zfw").toStdString())),
              "firmware_file: File no longer exists");
    // The 11-byte string keeps the NUL and "/etc", so the path cannot be cut short at the NUL; it
    // is answered as not existing.
    EXPECT_EQ(errorOf(call("reveal", std::string("fw.zfw\0/etc", 11))),
              "firmware_file: File no longer exists");
    EXPECT_EQ(errorOf(call("reveal", engine::EncodableMap{{"path", "x"}})),
              "firmware_file: Missing file location");
    dialogs->revealWorks = false;
    EXPECT_EQ(errorOf(call("reveal", path("fw.zfw").toStdString())),
              "firmware_file: Cannot open file location");
    // Only the first call and the one with revealWorks false reached the dialogs; every other call
    // was refused before them.
    EXPECT_EQ(dialogs->asked.size(), 2);
}

// The release folder here is the catalog's own folder, so the firmware file lands beside the
// catalog and its backup.
TEST_F(FirmwareFilesChannelTest, PublishReleaseHandsTheReleaseToThePublication) {
    const std::string catalog = path("FrimwareList.json").toStdString();
    const std::string old = R"({"FrimwareList":[]})";
    writeTestFile(path("FrimwareList.json"), QByteArray::fromStdString(old));
    const auto arguments = [&](const std::string& name, const std::string& folder) {
        return engine::EncodableMap{{"folder", folder},
                                    {"catalog", catalog},
                                    {"name", name},
                                    {"original", Bytes(old.begin(), old.end())},
                                    {"updated", Bytes{'{', '}'}},
                                    {"bytes", bytesOf(8)}};
    };
    const std::string folder = dir.path().toStdString();
    auto withoutBytes = arguments("fw.zfw", folder);
    withoutBytes.erase("bytes");
    // An empty name and a folder that is the cut-off UTF-8 lead byte 0xC3 both fail as text,
    // before any check of the filename.
    const std::pair<engine::EncodableValue, std::string> refused[] = {
        {{}, "Missing release data"},
        {"fw.zfw", "Missing release data"},
        {withoutBytes, "Missing release data"},
        {arguments("", folder), "Invalid text"},
        {arguments("fw.zfw", "\xc3"), "Invalid text"},
        {arguments("fw?.zfw", folder), "Invalid firmware filename"},
    };
    const auto untouched = folderContents(dir.path());
    for (const auto& [args, message] : refused)
        EXPECT_EQ(errorOf(call("publishRelease", args)), "firmware_release: " + message);
    // None of the refusals may create, change or remove a file.
    EXPECT_EQ(folderContents(dir.path()), untouched);

    const auto reply = valueOf(call("publishRelease", arguments("fw.zfw", folder)));
    // If the reply is not a map, the same call is sent again only to print its error.
    ASSERT_TRUE(reply.is<engine::EncodableMap>())
        << errorOf(call("publishRelease", arguments("fw.zfw", folder)));
    EXPECT_EQ(*reply.find("firmware"), engine::EncodableValue(path("fw.zfw").toStdString()));
    EXPECT_EQ(*reply.find("catalog"), engine::EncodableValue(catalog));
    // The backup's name is not fixed; it is read from the reply and must hold the catalog as it
    // was.
    const QString backup = QString::fromStdString(reply.find("backup")->as<std::string>());
    EXPECT_EQ(testFileBytes(backup).toStdString(), old);
    EXPECT_EQ(testFileBytes(path("FrimwareList.json")), "{}");
    EXPECT_EQ(testFileBytes(path("fw.zfw")), QByteArray(8, '\xA5'));
}

TEST_F(FirmwareFilesChannelTest, MethodNamesAreExact) {
    // Method names are matched exactly, including their case, and an empty name is unknown too.
    for (const char* method : {"Open", "opencatalog", "publish", ""})
        EXPECT_EQ(errorOf(call(method)), "not implemented") << method;
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

// Every error the channel can be made to answer with must have a Russian wording that does not
// just repeat the English message.
TEST_F(FirmwareFilesChannelTest, EveryMessageItAnswersWithIsShownInRussian) {
    using Reply = std::pair<std::string, std::string>;
    std::set<Reply> replies;
    // Each provoked call must end in an error; a success or not-implemented reply is reported and
    // left out of the set.
    const auto note = [&](const std::optional<Reply>& reply) {
        EXPECT_TRUE(reply) << "answered without an error";
        if (reply)
            replies.insert(*reply);
    };

    // Opening, saving and showing files.
    note(replyError("save"));
    note(replyError("save", engine::EncodableMap{{"name", "fw.zfw"},
                                                 {"bytes", bytesOf(engine::kFirmwareFileLimit + 1)}}));
    dialogs->failNext();
    note(replyError("open"));
    dialogs->failNext();
    note(replyError("releaseFolder"));
    // An empty file fails both open methods on the size check; the missing one fails them on
    // reading.
    writeTestFile(path("empty"), {});
    for (const char* method : {"open", "openCatalog"}) {
        choose("empty");
        note(replyError(method));
        choose("missing");
        note(replyError(method));
    }
    // The parent folder does not exist, so the save fails when it writes.
    choose("no folder/fw.zfw");
    note(replyError("save", engine::EncodableMap{{"name", "fw.zfw"}, {"bytes", bytesOf(1)}}));
    note(replyError("reveal"));
    note(replyError("reveal", path("missing").toStdString()));
    dialogs->revealWorks = false;
    note(replyError("reveal", path("empty").toStdString()));

    // The publication's refusals.
    note(replyError("publishRelease"));
    // Refusals one by one: no arguments, an empty name, a name with a separator, no firmware
    // bytes, an "original" unlike the catalog, a name taken by other bytes, an existing empty
    // file, a missing folder and, below, a held lock.
    note(replyError("publishRelease", release("")));
    note(replyError("publishRelease", release("a/fw.zfw")));
    note(replyError("publishRelease", release("fw.zfw", QByteArray())));
    auto changed = release();
    changed["original"] = Bytes{'{', '}'};
    note(replyError("publishRelease", changed));
    writeTestFile(path("releases/taken.zfw"), "other bytes");
    note(replyError("publishRelease", release("taken.zfw")));
    writeTestFile(path("releases/empty.zfw"), {});
    note(replyError("publishRelease", release("empty.zfw")));
    auto nowhere = release();
    nowhere["folder"] = path("no folder").toStdString();
    note(replyError("publishRelease", nowhere));
    {
        LockHoldingProcess other(path("FrimwareList.json.publish.lock"));
        ASSERT_TRUE(other.holding());
        note(replyError("publishRelease", release()));
    }
    // Files changed by another program where the publication checks them:
    // the catalog once it is locked, the backup's name once it is probed, the
    // firmware file before it is read back and before it is put in place.
    const auto tamper = [&] {
        for (const QString& name : tempFilesIn(path("releases")))
            writeTestFile(path("releases/") + name, "tampered");
    };
    const std::pair<SystemCall, std::function<void()>> meddling[] = {
        {SystemCall::flock, [&] { writeTestFile(path("FrimwareList.json"), "edited"); }},
        {SystemCall::unlink,
         [&] {
             for (const QString& name : tempFilesIn(dir.path()))
                 writeTestFile(path("FrimwareList.json.") + name + ".bak", "taken");
         }},
        {SystemCall::fsync, tamper},
        {SystemCall::renameNoReplace, tamper},
    };
    for (const auto& [at, meddle] : meddling) {
        // Without this, the firmware file placed by the previous run would be found and reused or
        // refused, which changes the path the publication takes.
        QDir(path("releases")).removeRecursively();
        const auto arguments = release();
        SystemCallFaults faults;
        // at and meddle are copied by init-capture because a structured binding cannot be captured
        // directly before C++20; the meddling happens only on the first call of that kind.
        faults.onCall = [&, at = at, meddle = meddle](SystemCall call) {
            if (call == at && faults.count(call) == 1)
                meddle();
        };
        serve(faults.files());
        note(replyError("publishRelease", arguments));
    }

    // And each system call of each method failing in turn.
    writeTestFile(path("chosen"), "[]");
    const std::pair<std::string, std::function<engine::EncodableValue()>> methods[] = {
        {"open", [] { return engine::EncodableValue(); }},
        {"openCatalog", [] { return engine::EncodableValue(); }},
        {"save",
         [] {
             return engine::EncodableMap{{"name", "fw.zfw"}, {"bytes", bytesOf(2)}};
         }},
        {"publishRelease",
         [&] {
             // Each call gets a fresh release folder and catalog, so every run starts from the
             // same state.
             QDir(path("releases")).removeRecursively();
             return engine::EncodableValue(release());
         }},
    };
    for (const auto& [method, arguments] : methods) {
        SystemCallFaults clean;
        serve(clean.files());
        choose("chosen");
        // The clean run must succeed; its count of system calls is how many single faults the loop
        // below tries.
        ASSERT_FALSE(replyError(method, arguments())) << method << " fails whole";
        for (int step = 0; step < static_cast<int>(clean.calls.size()); ++step) {
            SystemCallFaults faults;
            faults.failAt = step;
            serve(faults.files());
            choose("chosen");
            // Some faults still end in success, so only the runs that did fail add a reply.
            if (const auto reply = replyError(method, arguments()))
                replies.insert(*reply);
        }
    }

    std::set<std::string> messages;
    const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const auto& [code, message] : replies) {
        messages.insert(message);
        const QString shown = firmwareFailureText(
            FirmwareFilesError{FirmwareFilesError::Kind::platform, code, QString::fromStdString(message)});
        // The shown text must contain Cyrillic and must not fall back to the English message.
        EXPECT_TRUE(shown.contains(cyrillic) && !shown.contains(QString::fromStdString(message)))
            << code << ": " << message << " is shown as " << shown.toStdString();
    }
    // The walk reached every message the channel is known to answer with.
    std::set<std::string> known = publicationMessages();
    // The publication's messages plus the channel's own: each of them must have been provoked by
    // the walk above.
    known.insert({"Missing file data", "File exceeds 1 MB + header", "Cannot open file dialog",
                  "Cannot write file", "BIN must be between 1 byte and 1 MB",
                  "Catalog must be between 1 byte and 2 MB", "Cannot select folder", "Missing file location",
                  "File no longer exists", "Cannot open file location", "Missing release data",
                  "Invalid text"});
    for (const std::string& message : known)
        EXPECT_TRUE(messages.count(message)) << "never answered: " << message;
    // And every message the channel is defined to answer with has its Russian
    // wording, reached by the walk or not.
    for (const char* message : engine::kFirmwareFileMessages) {
        const QString shown = firmwareFailureText(FirmwareFilesError{
            FirmwareFilesError::Kind::platform, "firmware_file", QString::fromUtf8(message)});
        EXPECT_TRUE(shown.contains(cyrillic) && !shown.contains(QString::fromUtf8(message)))
            << message << " is shown as " << shown.toStdString();
    }
}
