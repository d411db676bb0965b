#pragma once

#include "app/engine/binary_messenger.h"
#include "runner/platform/file_dialogs.h"
#include "runner/platform/file_operations.h"

#include <memory>

class QWidget;

namespace zelvo::runner {

// Serves "zelvo.studio/firmware_files" for the firmware tools:
// - "open" (arguments: nothing, or {"packages": bool}) and "openCatalog": an
//   open dialog, then {"name", "location", "bytes"} of a file of 1 byte to
//   1 MiB (a catalog: to 2 MiB);
// - "save" ({"bytes": byte list, "name": suggested name}): a save dialog,
//   then the bytes written atomically; replies the path;
// - "releaseFolder" (the catalog's path, or nothing): a folder picker that
//   starts in the catalog's folder; replies the folder;
// - "reveal" (a file's path): the file shown in the file manager; null;
// - "publishRelease" ({"folder", "catalog", "name"} texts, {"original",
//   "updated", "bytes"} byte lists): the release published; replies
//   {"firmware", "catalog", "backup"} paths.
// A cancelled dialog replies null. Errors of "publishRelease" carry the code
// "firmware_release", all others "firmware_file"; other method names are not
// implemented. The dialogs are modal to `owner`.
void registerFirmwareFilesChannel(engine::BinaryMessenger* messenger, QWidget* owner,
                                  std::shared_ptr<FileDialogs> dialogs = nativeFileDialogs(),
                                  std::shared_ptr<FileOperations> files = systemFileOperations());

} // namespace zelvo::runner
