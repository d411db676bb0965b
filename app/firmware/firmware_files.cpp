/*
 * Carries out the firmware tools' file operations by invoking methods on one method channel and
 * handing each reply to the caller's callback as a FirmwareFilesOutcome. replyTo wraps each
 * callback: a success reply goes through a per-method decoder, and an error or unknown-method
 * result goes through channelError. The decoders turn a null reply into "cancelled", except
 * publishRelease, which turns it into a format error. The provider builds its instance with the
 * constructor that creates its own messenger.
 */
#include "app/firmware/firmware_files.h"

#include "app/engine/file_channels.h"
#include "app/firmware/firmware_failure.h"

#include <stdexcept>

namespace zelvo {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Thrown by the decoders when a reply has the wrong shape. replyTo catches this type and
// FirmwareFailure; other exceptions are not caught there, so this must stay a distinct type.
class ReplyTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Looks up key in a map reply and checks its type; a missing key and a value of another type both
// throw, with `what` naming the expected kind in the message. The returned reference points into
// reply and lives only as long as the reply.
template <class T> const T& member(const EncodableValue& reply, const char* key, const char* what) {
    const EncodableValue* value = reply.find(key);
    if (!value || !value->is<T>())
        throw ReplyTypeError(std::string("В ответе программы нет ") + what + " «" + key + "».");
    return value->as<T>();
}

QString textMember(const EncodableValue& reply, const char* key) {
    return QString::fromStdString(member<std::string>(reply, key, "текста"));
}

const std::vector<uint8_t>& bytesMember(const EncodableValue& reply, const char* key) {
    return member<std::vector<uint8_t>>(reply, key, "списка байтов");
}

QString textReply(const EncodableValue& reply) {
    if (!reply.is<std::string>())
        throw ReplyTypeError("Ответ программы — не текст.");
    return QString::fromStdString(reply.as<std::string>());
}

// The program's error reply as it came; the messenger's own failure, when
// nobody serves the channel, and a method the program does not know get a
// Russian text here, as nothing translates them later.
FirmwareFilesError channelError(const engine::MethodResult& result) {
    if (const auto* error = std::get_if<engine::MethodError>(&result)) {
        if (error->code == engine::MethodChannel::kMissingHandler)
            return {FirmwareFilesError::Kind::platform, error->code,
                    QStringLiteral("Файловые операции прошивки недоступны: программа их не обслуживает.")};
        return {FirmwareFilesError::Kind::platform, error->code, QString::fromStdString(error->message)};
    }
    // Any non-success result that is not a MethodError is taken to mean the program does not know
    // the method.
    return {FirmwareFilesError::Kind::notImplemented,
            {},
            QStringLiteral("Программа не поддерживает эту операцию.")};
}

// Turns the reply into the outcome: `decode` gives the value, none for a
// cancelled dialog, or throws for a reply it refuses.
template <class T, class Decode>
engine::MethodCallback replyTo(FirmwareFilesCallback<T> done, Decode decode) {
    // The callback and decoder are moved into the closure, which the channel keeps until the reply
    // arrives; done is called once each time the closure runs.
    return [done = std::move(done), decode = std::move(decode)](const engine::MethodResult& result) {
        FirmwareFilesOutcome<T> outcome;
        if (const auto* success = std::get_if<engine::MethodSuccess>(&result)) {
            try {
                // A decoder returning nullopt leaves both value and error empty, which callers
                // read as a cancelled dialog.
                outcome.value = decode(success->value);
            } catch (const ReplyTypeError& e) {
                outcome.error = {FirmwareFilesError::Kind::type, {}, QString::fromUtf8(e.what())};
            } catch (const FirmwareFailure& e) {
                outcome.error = {FirmwareFilesError::Kind::format, {}, QString::fromStdString(e.message())};
            }
        } else {
            outcome.error = channelError(result);
        }
        done(outcome);
    };
}

// Decoder shared by save and selectReleaseFolder: null means cancelled, and anything else must be
// a string or ReplyTypeError is thrown.
std::optional<QString> optionalText(const EncodableValue& reply) {
    if (reply.isNull())
        return std::nullopt;
    return textReply(reply);
}

} // namespace

FirmwareFiles::FirmwareFiles(engine::BinaryMessenger* messenger)
    : _channel(messenger, engine::kFirmwareFilesChannelName) {}

// _ownMessenger is declared before _channel, so it is constructed first and its pointer is valid
// when the channel is built.
FirmwareFiles::FirmwareFiles()
    : _ownMessenger(std::make_unique<engine::LocalBinaryMessenger>()),
      _channel(_ownMessenger.get(), engine::kFirmwareFilesChannelName) {}

void FirmwareFiles::open(const EncodableValue& arguments, FirmwareFilesCallback<FirmwareSource> done) {
    _channel.invokeMethod(
        "open", arguments,
        replyTo(std::move(done), [](const EncodableValue& reply) -> std::optional<FirmwareSource> {
            if (reply.isNull())
                return std::nullopt;
            // bytesMember gives a reference into the reply; building FirmwareSource copies the
            // bytes into the outcome.
            return FirmwareSource{textMember(reply, "name"), bytesMember(reply, "bytes")};
        }));
}

void FirmwareFiles::openBin(FirmwareFilesCallback<FirmwareSource> done) {
    // An empty argument value; the "packages" flag sent by openUpdate is the only difference
    // between the two dialogs.
    open({}, std::move(done));
}

void FirmwareFiles::openUpdate(FirmwareFilesCallback<FirmwareSource> done) {
    open(EncodableMap{{"packages", true}}, std::move(done));
}

void FirmwareFiles::openCatalog(FirmwareFilesCallback<FirmwareCatalog> done) {
    _channel.invokeMethod(
        "openCatalog", {},
        replyTo(std::move(done), [](const EncodableValue& reply) -> std::optional<FirmwareCatalog> {
            if (reply.isNull())
                return std::nullopt;
            return FirmwareCatalog::read(textMember(reply, "location"), bytesMember(reply, "bytes"));
        }));
}

void FirmwareFiles::save(const QString& name, const std::vector<uint8_t>& bytes,
                         FirmwareFilesCallback<QString> done) {
    // The name goes as UTF-8 text; the reply is the saved path or null when the user cancelled.
    _channel.invokeMethod("save", EncodableMap{{"name", name.toStdString()}, {"bytes", bytes}},
                          replyTo(std::move(done), optionalText));
}

void FirmwareFiles::selectReleaseFolder(const QString& catalogLocation, FirmwareFilesCallback<QString> done) {
    _channel.invokeMethod("releaseFolder", catalogLocation.toStdString(),
                          replyTo(std::move(done), optionalText));
}

void FirmwareFiles::publishRelease(const FirmwareReleasePlan& plan, const QString& folder,
                                   FirmwareFilesCallback<FirmwareReleaseResult> done) {
    // Sends the catalog's location and original bytes, the updated catalog text, and the update
    // file's name and bytes in one map.
    const EncodableMap arguments{
        {"folder", folder.toStdString()},   {"catalog", plan.catalog.location().toStdString()},
        {"original", plan.catalog.bytes()}, {"updated", plan.updated},
        {"name", plan.name.toStdString()},  {"bytes", plan.bytes}};
    _channel.invokeMethod(
        "publishRelease", arguments,
        replyTo(std::move(done), [](const EncodableValue& reply) -> std::optional<FirmwareReleaseResult> {
            // A null reply is not a cancel here: it becomes a format failure, so the outcome
            // always holds either a value or an error.
            if (reply.isNull())
                throw formatFailure("Выпуск не был завершён.");
            return FirmwareReleaseResult{textMember(reply, "firmware"), textMember(reply, "catalog"),
                                         textMember(reply, "backup")};
        }));
}

void FirmwareFiles::reveal(const QString& path,
                           std::function<void(const std::optional<FirmwareFilesError>&)> done) {
    _channel.invokeMethod("reveal", path.toStdString(),
                          [done = std::move(done)](const engine::MethodResult& result) {
                              // Only success or failure matters; any value in a success reply is
                              // ignored.
                              if (std::holds_alternative<engine::MethodSuccess>(result))
                                  done(std::nullopt);
                              else
                                  done(channelError(result));
                          });
}

const state::Provider<FirmwareFiles> firmwareFilesProvider("firmwareFilesProvider",
                                                           [](state::ProviderContainer&) {
                                                               return std::make_shared<FirmwareFiles>();
                                                           });

} // namespace zelvo
