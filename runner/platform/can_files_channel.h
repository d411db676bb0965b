#pragma once

#include "app/engine/binary_messenger.h"
#include "runner/platform/file_dialogs.h"
#include "runner/platform/file_operations.h"

#include <memory>

class QWidget;

namespace zelvo::runner {

// Serves "zelvo.studio/can_files": "export" (a save dialog, then the text
// written atomically over the chosen file, so a failure never leaves it half
// written) and "import" (an open dialog, then the file's bytes as a text,
// refused above 2 MiB before they are read). Errors carry the code
// "can_file"; a cancelled dialog replies null. The dialogs are modal to
// `owner`.
void registerCanFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                             std::shared_ptr<FileDialogs> dialogs = nativeFileDialogs(),
                             std::shared_ptr<FileOperations> files = systemFileOperations());

} // namespace zelvo::runner
