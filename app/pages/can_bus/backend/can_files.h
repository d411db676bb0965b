#pragma once

#include "app/components/state/provider.h"
#include "app/engine/binary_messenger.h"
#include "app/engine/file_channels.h"
#include "app/engine/method_channel.h"
#include "app/pages/can_bus/backend/can_snapshot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelvo {

// Why a file operation failed: a format error of the snapshot (its Russian
// message) or an error of the native channel (a code and an English message).
struct CanFileError {
    bool format = false;
    std::string code;
    std::string message;
};

// The text a screen shows for a failure: the message, or the code when the
// channel gave no message.
std::string canFileErrorText(const CanFileError& error);

struct CanExportOutcome {
    bool saved = false; // false with no error: the user cancelled the dialog
    std::optional<CanFileError> error;
};

struct CanImportOutcome {
    std::optional<CanSnapshot> snapshot; // none with no error: cancelled
    std::optional<CanFileError> error;
};

// Snapshot files through the program's native file channel. Replies come
// later, on the UI thread; each call answers exactly once.
class CanFiles {
public:
    // On the engine's messenger; start-up provides this one.
    explicit CanFiles(engine::BinaryMessenger* messenger);
    // On a messenger of its own that nobody serves: every call fails.
    CanFiles();

    // Encodes first (a format error ends here, before the channel), then asks
    // the program to save the text under the suggested name.
    void exportFile(const CanSnapshot& snapshot, std::function<void(const CanExportOutcome&)> done);
    // Asks the program for a file's text and reads it as a snapshot.
    void importFile(std::function<void(const CanImportOutcome&)> done);

private:
    std::unique_ptr<engine::LocalBinaryMessenger> _ownMessenger;
    engine::MethodChannel _channel;
};

extern const state::Provider<CanFiles> canFilesProvider;

} // namespace zelvo
