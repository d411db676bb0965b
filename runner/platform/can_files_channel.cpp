#include "runner/platform/can_files_channel.h"

#include "app/engine/method_channel.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <stdexcept>

namespace zelvo::runner {

namespace {

constexpr const char* kErrorCode = "can_file";
const QString kFilter = QStringLiteral("CAN snapshot (*.json);;All files (*.*)");
const QString kSuffix = QStringLiteral("json");

// A failure with the English message of the reply.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void throwIfDialogFailed(const DialogChoice& choice) {
    if (choice.outcome == DialogChoice::Outcome::failed)
        throw FileError("Cannot open file dialog");
}

void writeAtomically(const QString& path, const std::string& text) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.flush() || !file.commit())
        throw FileError("Cannot write file");
}

std::string readLimited(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot read file");
    if (file.size() > kCanFileLimit)
        throw FileError("File exceeds 2 MB");
    const QByteArray bytes = file.read(kCanFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError("Cannot read file");
    if (bytes.size() > kCanFileLimit)
        throw FileError("File exceeds 2 MB");
    return bytes.toStdString();
}

void exportFile(const engine::EncodableValue& arguments, QWidget* owner, FileDialogs& dialogs,
                engine::MethodResponder& result) {
    const engine::EncodableValue* name = arguments.find("name");
    const engine::EncodableValue* text = arguments.find("text");
    if (!name || !text || !name->is<std::string>() || !text->is<std::string>())
        throw FileError("Missing export data");
    if (static_cast<qint64>(text->as<std::string>().size()) > kCanFileLimit)
        throw FileError("File exceeds 2 MB");
    const DialogChoice choice =
        dialogs.saveFile(owner, QString::fromStdString(name->as<std::string>()), kFilter, kSuffix);
    throwIfDialogFailed(choice);
    if (choice.outcome == DialogChoice::Outcome::cancelled) {
        result.success();
        return;
    }
    writeAtomically(choice.path, text->as<std::string>());
    result.success("saved");
}

void importFile(QWidget* owner, FileDialogs& dialogs, engine::MethodResponder& result) {
    const DialogChoice choice = dialogs.openFile(owner, kFilter);
    throwIfDialogFailed(choice);
    if (choice.outcome == DialogChoice::Outcome::cancelled) {
        result.success();
        return;
    }
    result.success(readLimited(choice.path));
}

} // namespace

void registerCanFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                             std::shared_ptr<FileDialogs> dialogs) {
    engine::MethodChannel channel(messenger, kCanFilesChannelName);
    QPointer<QWidget> window(owner);
    channel.setMethodCallHandler(
        [window, dialogs](const engine::MethodCall& call, std::shared_ptr<engine::MethodResponder> result) {
            try {
                if (call.method == "export")
                    exportFile(call.arguments, window.data(), *dialogs, *result);
                else if (call.method == "import")
                    importFile(window.data(), *dialogs, *result);
                else
                    result->notImplemented();
            } catch (const FileError& e) {
                result->error(kErrorCode, e.what());
            }
        });
}

} // namespace zelvo::runner
