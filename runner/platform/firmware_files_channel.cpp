/*
 * Serves the firmware file channel. For each call, the registered handler builds a Handler around
 * the owner window, the dialogs, the file operations and the call's responder, then dispatches on
 * the method name. Each Handler method either replies success exactly once, with null when a
 * dialog was cancelled, or throws. FileError from the file operations is caught inside the methods
 * and rethrown as FirmwareFileError with a channel message. The dispatcher turns FirmwareFileError
 * and ReleaseError into error replies with their own codes, and answers unknown names with
 * notImplemented.
 */
#include "runner/platform/firmware_files_channel.h"

#include "app/engine/file_channels.h"
#include "app/engine/method_channel.h"
#include "runner/platform/release_publication.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QWidget>

#include <optional>
#include <stdexcept>

namespace zelvo::runner {

namespace messages = engine::firmware_file_messages;

namespace {

// The error code of every method except publishRelease.
constexpr const char* kFileErrorCode = "firmware_file";
// The error code of publishRelease failures, which arrive as ReleaseError.
constexpr const char* kReleaseErrorCode = "firmware_release";

const QString kUpdateFilter = QStringLiteral("Zelvo update (*.zfw)");
// Given without a leading dot, and added by the save dialog to a name typed without a suffix.
const QString kUpdateSuffix = QStringLiteral("zfw");
const QString kCatalogFilter = QStringLiteral("Firmware catalog (*.json)");
const QString kPackageFilter = QStringLiteral("Q40 firmware (*.bin *.binary *.zfw);;All files (*.*)");
const QString kFirmwareFilter = QStringLiteral("Firmware (*.bin *.binary);;All files (*.*)");
const QString kReleaseFolderTitle = QStringLiteral("Папка для новой прошивки");

constexpr auto kSaveLimit = engine::kFirmwareFileLimit;
// Cast to qint64 to match readFileLimited's limit parameter. kSaveLimit is left as is because it
// is compared with a vector size.
constexpr auto kBinLimit = static_cast<qint64>(engine::kFirmwareBinLimit);
constexpr auto kCatalogLimit = static_cast<qint64>(engine::kFirmwareCatalogLimit);

// A failure of a method other than "publishRelease", with the English message
// of the reply.
class FirmwareFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<uint8_t>;

QByteArray toByteArray(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

Bytes toBytes(const QByteArray& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// A text that must be well-formed UTF-8 to be used as a path: none when it is
// empty, malformed or holds a NUL character (a path ends there).
std::optional<QString> strictText(const std::string& text) {
    // With ConvertInitialBom, a leading byte order mark stays in the text as U+FEFF instead of
    // being dropped silently.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // Malformed bytes would otherwise decode to replacement characters, so hasError rejects them
    // instead of turning them into a different path.
    if (decoded.isEmpty() || decoder.hasError() || decoded.contains(QChar(0)))
        return std::nullopt;
    return decoded;
}

// The chosen path, or none when the user cancelled.
std::optional<QString> chosenPath(const DialogChoice& choice, const char* failure) {
    // A dialog that failed becomes an error reply with the caller's message, while a cancel
    // becomes none.
    if (choice.outcome == DialogChoice::Outcome::failed)
        throw FirmwareFileError(failure);
    if (choice.outcome == DialogChoice::Outcome::cancelled)
        return std::nullopt;
    return choice.path;
}

// Lives for a single call and borrows everything it uses. Every public method replies through
// _result once or throws, and never does both.
class Handler {
public:
    Handler(QWidget* owner, FileDialogs& dialogs, FileOperations& files, engine::MethodResponder& result)
        : _owner(owner), _dialogs(dialogs), _files(files), _result(result) {}

    void open(const engine::EncodableValue& arguments, bool catalog) {
        const engine::EncodableValue* packages = arguments.find("packages");
        // Only a boolean true selects the package filter; a missing key or a value of any other
        // type gives the plain firmware filter. For a catalog this flag is ignored.
        const bool withPackages = packages && packages->is<bool>() && packages->as<bool>();
        const QString filter = catalog ? kCatalogFilter : withPackages ? kPackageFilter : kFirmwareFilter;
        const auto path = chosenPath(_dialogs.openFile(_owner, filter), messages::kCannotOpenFileDialog);
        if (!path) {
            _result.success();
            return;
        }
        QByteArray bytes;
        try {
            bytes = _files.readFileLimited(*path, catalog ? kCatalogLimit : kBinLimit);
        } catch (const FileError& e) {
            // A size refusal gets the limit-specific message, catalog or bin, and every other read
            // failure gets the generic one.
            if (e.failure() != FileFailure::emptyOrTooLarge)
                throw FirmwareFileError(messages::kCannotReadFile);
            throw FirmwareFileError(catalog ? messages::kCatalogSize : messages::kBinSize);
        }
        // The name is only the last path component, for example "fw.bin" for "/tmp/x/fw.bin",
        // while location keeps the full path.
        _result.success(engine::EncodableMap{{"name", QFileInfo(*path).fileName().toStdString()},
                                             {"location", path->toStdString()},
                                             {"bytes", toBytes(bytes)}});
    }

    void save(const engine::EncodableValue& arguments) {
        const engine::EncodableValue* bytes = arguments.find("bytes");
        const engine::EncodableValue* name = arguments.find("name");
        if (!bytes || !name || !bytes->is<Bytes>() || !name->is<std::string>())
            throw FirmwareFileError(messages::kMissingFileData);
        // Checked before the dialog opens, so the user is never asked where to save data that will
        // be refused.
        if (bytes->as<Bytes>().size() > kSaveLimit)
            throw FirmwareFileError(messages::kUpdateFileTooLarge);
        // A malformed suggestion only shows replacement characters.
        const QString suggested = QString::fromStdString(name->as<std::string>());
        const auto path = chosenPath(_dialogs.saveFile(_owner, suggested, kUpdateFilter, kUpdateSuffix),
                                     messages::kCannotOpenFileDialog);
        if (!path) {
            _result.success();
            return;
        }
        try {
            // The bytes are copied into a QByteArray. Any FileError becomes one generic write
            // failure, and the specific failure kind is not passed on.
            _files.writeFileAtomically(*path, toByteArray(bytes->as<Bytes>()));
        } catch (const FileError&) {
            throw FirmwareFileError(messages::kCannotWriteFile);
        }
        _result.success(path->toStdString());
    }

    void releaseFolder(const engine::EncodableValue& arguments) {
        // The start folder is a convenience: without one the picker still opens.
        QString start;
        // A non-string, malformed or empty argument leaves start empty, and the picker opens
        // anyway.
        if (arguments.is<std::string>())
            if (const auto path = strictText(arguments.as<std::string>()))
                start = QFileInfo(*path).path();
        const auto folder = chosenPath(_dialogs.pickFolder(_owner, kReleaseFolderTitle, start),
                                       messages::kCannotSelectFolder);
        if (!folder) {
            _result.success();
            return;
        }
        _result.success(folder->toStdString());
    }

    void reveal(const engine::EncodableValue& arguments) {
        if (!arguments.is<std::string>())
            throw FirmwareFileError(messages::kMissingFileLocation);
        const QString path = QString::fromStdString(arguments.as<std::string>());
        bool exists = false;
        try {
            // An empty path is never checked on disk. A path that exists() cannot examine is
            // treated the same as a missing file.
            exists = !path.isEmpty() && _files.exists(path);
        } catch (const FileError&) {
        }
        if (!exists)
            throw FirmwareFileError(messages::kFileGone);
        if (!_dialogs.reveal(_owner, path))
            throw FirmwareFileError(messages::kCannotOpenFileLocation);
        _result.success();
    }

    void publishRelease(const engine::EncodableValue& arguments) {
        if (arguments.isNull())
            throw ReleaseError(messages::kMissingReleaseData);
        // A non-map argument is recorded as missing, but the lookups below still run.
        bool missing = !arguments.is<engine::EncodableMap>();
        const auto bytesOf = [&](const char* key) {
            // Each lookup that finds nothing usable sets the shared flag instead of throwing, so
            // all six keys are examined before the missing-data reply.
            const engine::EncodableValue* value = arguments.find(key);
            if (!value || !value->is<Bytes>()) {
                missing = true;
                return QByteArray();
            }
            return toByteArray(value->as<Bytes>());
        };
        const auto textOf = [&](const char* key) {
            const engine::EncodableValue* value = arguments.find(key);
            if (!value || !value->is<std::string>()) {
                missing = true;
                return QString();
            }
            const auto text = strictText(value->as<std::string>());
            // A malformed text throws at once, even when an earlier byte list was missing. For
            // example, with "bytes" absent and "name" malformed, the reply is kInvalidText, not
            // kMissingReleaseData.
            if (!text)
                throw ReleaseError(messages::kInvalidText);
            return *text;
        };
        const QByteArray bytes = bytesOf("bytes");
        const QByteArray updated = bytesOf("updated");
        const QByteArray original = bytesOf("original");
        const QString name = textOf("name");
        const QString catalog = textOf("catalog");
        const QString folder = textOf("folder");
        if (missing)
            throw ReleaseError(messages::kMissingReleaseData);
        // Any ReleaseError this throws reaches the dispatcher and is replied with the release
        // error code.
        const PublishedRelease release =
            publishFirmwareRelease(_files, folder, catalog, name, original, updated, bytes);
        _result.success(engine::EncodableMap{{"firmware", release.firmware.toStdString()},
                                             {"catalog", release.catalog.toStdString()},
                                             {"backup", release.backup.toStdString()}});
    }

private:
    // May be null once the window is gone, and is then passed to the dialogs as their owner.
    QWidget* _owner;
    FileDialogs& _dialogs;
    FileOperations& _files;
    // The responder of the current call; the Handler does not own it or any of the other
    // references it holds.
    engine::MethodResponder& _result;
};

} // namespace

void registerFirmwareFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                                  std::shared_ptr<FileDialogs> dialogs,
                                  std::shared_ptr<FileOperations> files) {
    engine::MethodChannel channel(messenger, engine::kFirmwareFilesChannelName);
    // A QPointer becomes null when the owner widget is destroyed, so a later call does not hand
    // the dialogs a dangling pointer.
    QPointer<QWidget> window(owner);
    channel.setMethodCallHandler([window, dialogs, files](const engine::MethodCall& call,
                                                          std::shared_ptr<engine::MethodResponder> result) {
        // The shared pointers captured by the lambda keep the dialogs and file operations alive
        // while the Handler borrows them by reference.
        Handler handler(window.data(), *dialogs, *files, *result);
        try {
            if (call.method == "open")
                handler.open(call.arguments, false);
            else if (call.method == "openCatalog")
                handler.open(call.arguments, true);
            else if (call.method == "save")
                handler.save(call.arguments);
            else if (call.method == "releaseFolder")
                handler.releaseFolder(call.arguments);
            else if (call.method == "reveal")
                handler.reveal(call.arguments);
            else if (call.method == "publishRelease")
                handler.publishRelease(call.arguments);
            else
                result->notImplemented();
        } catch (const FirmwareFileError& e) {
            // what() holds the English message chosen by the method that threw.
            result->error(kFileErrorCode, e.what());
        } catch (const ReleaseError& e) {
            result->error(kReleaseErrorCode, e.what());
        }
    });
}

} // namespace zelvo::runner
