/*
 * Implements snapshot export and import over a method channel. Export encodes the snapshot and
 * invokes "export" with a file name and the text; import invokes "import" and decodes the returned
 * text. Each reply becomes an outcome struct, with channel errors and snapshot format errors both
 * expressed as CanFileError. The provider builds an instance on its own local messenger.
 */
#include "app/pages/can_bus/backend/can_files.h"

namespace zelvo {

namespace {

// Turns a failed reply into an error: a MethodError keeps its code and message, and any other
// non-success result becomes code "can_file" with "Not implemented".
CanFileError channelError(const engine::MethodResult& result) {
    if (const auto* error = std::get_if<engine::MethodError>(&result))
        return {false, error->code, error->message};
    return {false, "can_file", "Not implemented"};
}

} // namespace

std::string canFileErrorText(const CanFileError& error) {
    // An error with an empty message shows its code; for example, code "x" with an empty message
    // shows "x".
    return error.message.empty() ? error.code : error.message;
}

CanFiles::CanFiles(engine::BinaryMessenger* messenger) : _channel(messenger, engine::kCanFilesChannelName) {}

CanFiles::CanFiles()
    : _ownMessenger(std::make_unique<engine::LocalBinaryMessenger>()),
      _channel(_ownMessenger.get(), engine::kCanFilesChannelName) {}

void CanFiles::exportFile(const CanSnapshot& snapshot, std::function<void(const CanExportOutcome&)> done) {
    std::string text;
    try {
        text = snapshot.encode();
    } catch (const CanSnapshotFormatError& e) {
        done({false, CanFileError{true, {}, e.what()}});
        return;
    }
    engine::EncodableMap arguments{{"name", canSnapshotFileName(snapshot.createdAt())},
                                   {"text", std::move(text)}};
    _channel.invokeMethod("export", arguments, [done](const engine::MethodResult& result) {
        // A null success value means the save was cancelled: saved is false and no error is set.
        if (const auto* success = std::get_if<engine::MethodSuccess>(&result))
            done({!success->value.isNull(), std::nullopt});
        else
            done({false, channelError(result)});
    });
}

void CanFiles::importFile(std::function<void(const CanImportOutcome&)> done) {
    _channel.invokeMethod("import", {}, [done](const engine::MethodResult& result) {
        const auto* success = std::get_if<engine::MethodSuccess>(&result);
        if (!success) {
            done({std::nullopt, channelError(result)});
            return;
        }
        // Null means cancelled, so the empty outcome carries neither a snapshot nor an error.
        if (success->value.isNull()) {
            done({});
            return;
        }
        // A reply that is not a string is reported with the channel's bad-reply code and no
        // message.
        if (!success->value.is<std::string>()) {
            done({std::nullopt, CanFileError{false, engine::MethodChannel::kBadReply, {}}});
            return;
        }
        try {
            // A decoding exception is reported as a format error carrying the exception's text.
            done({CanSnapshot::decode(success->value.as<std::string>()), std::nullopt});
        } catch (const CanSnapshotFormatError& e) {
            done({std::nullopt, CanFileError{true, {}, e.what()}});
        }
    });
}

const state::Provider<CanFiles> canFilesProvider("canFilesProvider", [](state::ProviderContainer&) {
    return std::make_shared<CanFiles>();
});

} // namespace zelvo
