/*
 * Tests the CAN files method channel that registerCanFilesChannel puts on a local messenger, with
 * scripted dialogs in place of real ones. The fixture queues dialog outcomes and invokes channel
 * methods. It waits on the event loop for each reply. The tests cover "export" writing the chosen
 * file and each of its refusals, and "import" returning a file's bytes up to kCanFileLimit. A
 * CanFiles client also sends a snapshot through the channel and reads it back.
 */
#include "runner/platform/can_files_channel.h"

#include "app/engine/method_channel.h"
#include "app/pages/can_bus/backend/can_files.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::runner;
using zelvo::testing::ScriptedDialogs;
using zelvo::testing::waitFor;

namespace {

// The members are built before SetUp runs, so the channel and the registered handler share one
// messenger and one scripted dialog queue.
class CanFilesChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registerCanFilesChannel(&messenger, nullptr, dialogs);
    }

    // Each call queues one outcome, and the dialogs take queued outcomes in order, one per dialog
    // shown.
    void choose(const QString& name) { dialogs->choose(dir.filePath(name)); }
    void cancel() { dialogs->cancel(); }

    // Waits for the reply. If none comes, it returns MethodNotImplemented so that the caller's
    // checks fail instead of reading an empty optional.
    engine::MethodResult call(const std::string& method, const engine::EncodableValue& arguments = {}) {
        std::optional<engine::MethodResult> result;
        channel.invokeMethod(method, arguments, [&](const engine::MethodResult& r) { result = r; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(engine::MethodNotImplemented{});
    }

    // Gives "code: message" for an error and "no error" for any other result, so a failure message
    // shows what came back.
    static std::string errorOf(const engine::MethodResult& result) {
        const auto* error = std::get_if<engine::MethodError>(&result);
        return error ? error->code + ": " + error->message : "no error";
    }

    QByteArray fileBytes(const QString& name) {
        QFile file(dir.filePath(name));
        // "missing" is returned when the file cannot be opened, so a comparison against it fails
        // visibly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    engine::MethodChannel channel{&messenger, engine::kCanFilesChannelName};
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

engine::EncodableMap exportArguments(std::string text) {
    return {{"name", "Zelvo-CAN-x.json"}, {"text", std::move(text)}};
}

} // namespace

TEST_F(CanFilesChannelTest, ExportReplacesTheTargetAtomicallyOrRefusesBeforeAnyDialog) {
    writeFile("old.json", "old content that is longer");
    choose("old.json");
    // Text of exactly the limit is accepted; the refusals below add one byte to it.
    const std::string limit(static_cast<size_t>(engine::kCanFileLimit), 'x');
    auto saved = call("export", exportArguments(limit));
    ASSERT_TRUE(std::holds_alternative<engine::MethodSuccess>(saved)) << errorOf(saved);
    EXPECT_EQ(std::get<engine::MethodSuccess>(saved).value, engine::EncodableValue("saved"));
    // The target now holds only the new text, with nothing of its earlier content left.
    EXPECT_EQ(fileBytes("old.json").toStdString(), limit);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.json"})
        << "no temporary file is left";
    // The only dialog asked records "save", the suggested name from the arguments, the filter and
    // a trailing "json".
    EXPECT_EQ(dialogs->asked,
              QStringList{"save Zelvo-CAN-x.json CAN snapshot (*.json);;All files (*.*) json"});

    struct Case {
        const char* name;
        engine::EncodableValue arguments;
        std::string error;
    };
    // Every one of these is refused before any dialog, so the dialog queue needs no outcome for
    // them.
    const Case refused[] = {
        {"one byte over the limit", exportArguments(limit + "x"), "can_file: File exceeds 2 MB"},
        {"no name", engine::EncodableMap{{"text", "{}"}}, "can_file: Missing export data"},
        {"name not a text", engine::EncodableMap{{"name", 3}, {"text", "{}"}},
         "can_file: Missing export data"},
        {"no arguments", {}, "can_file: Missing export data"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(errorOf(call("export", c.arguments)), c.error) << c.name;
    // Still the single dialog of the first export.
    EXPECT_EQ(dialogs->asked.size(), 1) << "no dialog for a refused export";

    // A dialog that fails to open becomes its own error, distinct from a cancel.
    dialogs->choices.push_back({DialogChoice::Outcome::failed, {}});
    EXPECT_EQ(errorOf(call("export", exportArguments("{}"))), "can_file: Cannot open file dialog");
    // The chosen path is in a folder that does not exist, so the write step fails after the
    // dialog.
    dialogs->choices.push_back({DialogChoice::Outcome::chosen, dir.filePath("no-such-folder/x.json")});
    EXPECT_EQ(errorOf(call("export", exportArguments("{}"))), "can_file: Cannot write file");
    // Method names are matched exactly: "Export" gets no handler.
    EXPECT_TRUE(std::holds_alternative<engine::MethodNotImplemented>(call("Export", exportArguments("{}"))));
}

// Five outcomes are queued and taken in order by the five imports below.
TEST_F(CanFilesChannelTest, ImportGivesTheBytesUpToTheLimit) {
    writeFile("limit.json", QByteArray(static_cast<int>(engine::kCanFileLimit), 'y'));
    writeFile("over.json", QByteArray(static_cast<int>(engine::kCanFileLimit) + 1, 'y'));
    writeFile("empty.json", {});
    choose("limit.json");
    choose("over.json");
    choose("empty.json");
    choose("missing.json");
    cancel();

    // Arguments play no part in an import.
    const auto limit = call("import", engine::EncodableMap{{"ignored", true}});
    ASSERT_TRUE(std::holds_alternative<engine::MethodSuccess>(limit)) << errorOf(limit);
    EXPECT_EQ(std::get<engine::MethodSuccess>(limit).value.as<std::string>().size(),
              static_cast<size_t>(engine::kCanFileLimit));
    EXPECT_EQ(errorOf(call("import")), "can_file: File exceeds 2 MB");
    // An empty file is a success with an empty text, not an error.
    EXPECT_EQ(std::get<engine::MethodSuccess>(call("import")).value, engine::EncodableValue(std::string()));
    EXPECT_EQ(errorOf(call("import")), "can_file: Cannot read file");
    // A cancelled import succeeds with a null value.
    EXPECT_TRUE(std::get<engine::MethodSuccess>(call("import")).value.isNull());
}

TEST_F(CanFilesChannelTest, SnapshotsGoThroughTheChannelAndComeBack) {
    // The client sends over the same messenger the handler was registered on.
    CanFiles files(&messenger);
    const CanSnapshot snapshot({CanFrame{CanIdType::extended,
                                         0x123,
                                         2,
                                         CanMicroseconds{1500},
                                         0,
                                         {0x10, 0xFF},
                                         CanTimePoint{CanMicroseconds{1709636829250017}}}});
    // Runs one export and waits for its outcome; a default outcome stands in on timeout, so the
    // checks fail.
    const auto exportNow = [&] {
        std::optional<CanExportOutcome> outcome;
        files.exportFile(snapshot, [&](const CanExportOutcome& o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(CanExportOutcome{});
    };

    cancel();
    const CanExportOutcome cancelled = exportNow();
    EXPECT_FALSE(cancelled.saved);
    EXPECT_FALSE(cancelled.error);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "a cancel writes nothing";
    // The name suggested in the save dialog comes from canSnapshotFileName of the snapshot's
    // creation time.
    EXPECT_TRUE(dialogs->asked.back().startsWith(
        "save " + QString::fromStdString(canSnapshotFileName(snapshot.createdAt()))));

    choose("snapshot.json");
    const CanExportOutcome saved = exportNow();
    EXPECT_TRUE(saved.saved);
    // The file holds exactly the snapshot's encoding.
    EXPECT_EQ(fileBytes("snapshot.json").toStdString(), snapshot.encode());

    // The import needs its own queued choice; the export took the previous one.
    choose("snapshot.json");
    std::optional<CanImportOutcome> imported;
    files.importFile([&](const CanImportOutcome& o) { imported = o; });
    ASSERT_TRUE(waitFor([&] { return imported.has_value(); }));
    ASSERT_TRUE(imported->snapshot);
    EXPECT_EQ(imported->snapshot->frames(), snapshot.frames());

    // A format error of the writer ends the export before the channel.
    std::vector<CanFrame> tooMany(kCanSnapshotMaxFrames + 1, snapshot.frames().front());
    const qsizetype asked = dialogs->asked.size();
    files.exportFile(CanSnapshot(tooMany), [&](const CanExportOutcome& o) {
        ASSERT_TRUE(o.error);
        EXPECT_EQ(canFileErrorText(*o.error), "В списке больше 4096 кадров");
    });
    // No dialog was asked for the export that failed to encode.
    EXPECT_EQ(dialogs->asked.size(), asked);
}
