#pragma once

#include "app/engine/binary_messenger.h"
#include "runner/platform/file_dialogs.h"

#include <memory>

class QWidget;

namespace zelvo::runner {

inline constexpr const char* kCanFilesChannelName = "zelvo.studio/can_files";
inline constexpr qint64 kCanFileLimit = 2'097'152;

// Serves "export" (a save dialog, then the text written to a temporary file
// in the chosen folder, flushed to disk and renamed over the target, so a
// failure never leaves the target half written) and "import" (an open dialog,
// then the file's bytes as a text, refused above 2 MiB before they are read).
// Errors carry the code "can_file"; a cancelled dialog replies null. The
// dialogs are modal to `owner`.
void registerCanFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                             std::shared_ptr<FileDialogs> dialogs = nativeFileDialogs());

} // namespace zelvo::runner
