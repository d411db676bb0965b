/*
 * Registers a method channel through which the engine exports a CAN snapshot text to a file the
 * user picks, or imports one back; both directions are capped at the engine's CAN file limit. Each
 * handler opens a dialog, then writes atomically or reads with a limit. Every failure becomes a
 * ReplyError, which the channel reports under one error code with an English message.
 */
#include "runner/platform/can_files_channel.h"

#include "app/engine/file_channels.h"
#include "app/engine/method_channel.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace zelvo::runner {

namespace {

constexpr const char* kErrorCode = "can_file";
const QString kFilter = QStringLiteral("CAN snapshot (*.json);;All files (*.*)");
const QString kSuffix = QStringLiteral("json");
// The engine's limit is converted once to qint64, the type that content sizes and readFileLimited
// are compared in.
constexpr auto kLimit = static_cast<qint64>(engine::kCanFileLimit);

// A failure with the English message of the reply.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void throwIfDialogFailed(const DialogChoice& choice) {
    if (choice.outcome == DialogChoice::Outcome::failed)
        throw ReplyError("Cannot open file dialog");
}

void exportFile(const engine::EncodableValue& arguments, QWidget* owner, FileDialogs& dialogs,
                FileOperations& files, engine::MethodResponder& result) {
    const engine::EncodableValue* name = arguments.find("name");
    const engine::EncodableValue* text = arguments.find("text");
    if (!name || !text || !name->is<std::string>() || !text->is<std::string>())
        throw ReplyError("Missing export data");
    const std::string& content = text->as<std::string>();
    // The size is checked before any dialog opens, so the user is never asked for a path for an
    // oversized text.
    if (static_cast<qint64>(content.size()) > kLimit)
        throw ReplyError("File exceeds 2 MB");
    const DialogChoice choice =
        dialogs.saveFile(owner, QString::fromStdString(name->as<std::string>()), kFilter, kSuffix);
    throwIfDialogFailed(choice);
    // A cancelled save succeeds with no value, unlike the "saved" reply of a written file, so the
    // caller can tell the two apart.
    if (choice.outcome == DialogChoice::Outcome::cancelled) {
        result.success();
        return;
    }
    try {
        files.writeFileAtomically(choice.path,
                                  QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    } catch (const FileError&) {
        throw ReplyError("Cannot write file");
    }
    result.success("saved");
}

void importFile(QWidget* owner, FileDialogs& dialogs, FileOperations& files,
                engine::MethodResponder& result) {
    const DialogChoice choice = dialogs.openFile(owner, kFilter);
    throwIfDialogFailed(choice);
    if (choice.outcome == DialogChoice::Outcome::cancelled) {
        result.success();
        return;
    }
    QByteArray bytes;
    try {
        bytes = files.readFileLimited(choice.path, kLimit, EmptyFile::allowed);
    } catch (const FileError& e) {
        // Because empty files are allowed, this failure is reported as too large; any other read
        // failure is a plain read error.
        throw ReplyError(e.failure() == FileFailure::emptyOrTooLarge ? "File exceeds 2 MB"
                                                                     : "Cannot read file");
    }
    result.success(bytes.toStdString());
}

} // namespace

void registerCanFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                             std::shared_ptr<FileDialogs> dialogs, std::shared_ptr<FileOperations> files) {
    engine::MethodChannel channel(messenger, engine::kCanFilesChannelName);
    // The guarded pointer becomes null once the window is destroyed, so a later call opens its
    // dialog with no owner instead of a dangling one.
    QPointer<QWidget> window(owner);
    channel.setMethodCallHandler([window, dialogs, files](const engine::MethodCall& call,
                                                          std::shared_ptr<engine::MethodResponder> result) {
        try {
            if (call.method == "export")
                exportFile(call.arguments, window.data(), *dialogs, *files, *result);
            else if (call.method == "import")
                importFile(window.data(), *dialogs, *files, *result);
            else
                result->notImplemented();
        } catch (const ReplyError& e) {
            // Every failure shares the can_file code; only the message tells the cases apart.
            result->error(kErrorCode, e.what());
        }
    });
}

} // namespace zelvo::runner
