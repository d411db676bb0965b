#pragma once

#include <array>
#include <cstddef>

// The native file channels between the application module and the program:
// their names and size limits, shared by the side that calls and the side
// that serves.

namespace zelvo::engine {

inline constexpr const char* kCanFilesChannelName = "zelvo.studio/can_files";
inline constexpr const char* kFirmwareFilesChannelName = "zelvo.studio/firmware_files";

// A CAN snapshot's text, in both directions.
inline constexpr std::size_t kCanFileLimit = 2'097'152;
// An update file: 1 MiB of firmware and a 256-byte header. Limits "save" and
// the firmware bytes of a release.
inline constexpr std::size_t kFirmwareFileLimit = 1'048'832;
// A firmware file picked with "open".
inline constexpr std::size_t kFirmwareBinLimit = 1'048'576;
// A catalog picked with "openCatalog", and both catalog contents of a release.
inline constexpr std::size_t kFirmwareCatalogLimit = 2'097'152;

// The English messages the firmware file channel fails with, in its error
// replies: the program writes them, and the application shows each in its
// Russian wording (none may reach a screen in English, so every one is in
// `kFirmwareFileMessages`).
namespace firmware_file_messages {

// The publication of a release.
inline constexpr const char* kFirmwareExists =
    "Firmware file already exists with different contents; choose a new name";
inline constexpr const char* kCatalogChangedSinceSelection = "JSON changed since selection; select it again";
inline constexpr const char* kCatalogChangedDuringPublication =
    "JSON changed during publication; select it again";
inline constexpr const char* kCatalogBusy = "Catalog is being published by another process";
inline constexpr const char* kCannotReplaceCatalog =
    "Cannot atomically replace JSON; check folder permissions or network share";
inline constexpr const char* kCannotCreateTemporary = "Cannot create temporary file in selected folder";
inline constexpr const char* kCannotWriteTemporary = "Cannot write temporary file";
inline constexpr const char* kCannotFinishWriting = "Cannot finish writing file";
inline constexpr const char* kCannotSaveFirmware =
    "Cannot save firmware; an existing file will not be replaced";
inline constexpr const char* kSavedFirmwareUnverified = "Saved firmware verification failed";
inline constexpr const char* kWrittenFileUnverified = "Written file verification failed";
inline constexpr const char* kMissingReleaseData = "Missing release data";
inline constexpr const char* kInvalidText = "Invalid text";
inline constexpr const char* kInvalidFirmwareName = "Invalid firmware filename";
inline constexpr const char* kInvalidReleaseSize = "Invalid release data size";
inline constexpr const char* kBackupNameTaken = "Backup name already exists; retry publication";
inline constexpr const char* kEmptyOrTooLarge = "File is empty or too large";
// Opening, saving and showing files.
inline constexpr const char* kCannotReadFile = "Cannot read file";
inline constexpr const char* kMissingFileData = "Missing file data";
inline constexpr const char* kUpdateFileTooLarge = "File exceeds 1 MB + header";
inline constexpr const char* kCannotOpenFileDialog = "Cannot open file dialog";
inline constexpr const char* kCannotWriteFile = "Cannot write file";
inline constexpr const char* kBinSize = "BIN must be between 1 byte and 1 MB";
inline constexpr const char* kCatalogSize = "Catalog must be between 1 byte and 2 MB";
inline constexpr const char* kCannotOpenFolderPicker = "Cannot open folder picker";
inline constexpr const char* kCannotSelectFolder = "Cannot select folder";
inline constexpr const char* kMissingFileLocation = "Missing file location";
inline constexpr const char* kFileGone = "File no longer exists";
inline constexpr const char* kCannotOpenFileLocation = "Cannot open file location";

} // namespace firmware_file_messages

inline constexpr std::array<const char*, 29> kFirmwareFileMessages = {
    firmware_file_messages::kFirmwareExists,
    firmware_file_messages::kCatalogChangedSinceSelection,
    firmware_file_messages::kCatalogChangedDuringPublication,
    firmware_file_messages::kCatalogBusy,
    firmware_file_messages::kCannotReplaceCatalog,
    firmware_file_messages::kCannotCreateTemporary,
    firmware_file_messages::kCannotWriteTemporary,
    firmware_file_messages::kCannotFinishWriting,
    firmware_file_messages::kCannotSaveFirmware,
    firmware_file_messages::kSavedFirmwareUnverified,
    firmware_file_messages::kWrittenFileUnverified,
    firmware_file_messages::kMissingReleaseData,
    firmware_file_messages::kInvalidText,
    firmware_file_messages::kInvalidFirmwareName,
    firmware_file_messages::kInvalidReleaseSize,
    firmware_file_messages::kBackupNameTaken,
    firmware_file_messages::kEmptyOrTooLarge,
    firmware_file_messages::kCannotReadFile,
    firmware_file_messages::kMissingFileData,
    firmware_file_messages::kUpdateFileTooLarge,
    firmware_file_messages::kCannotOpenFileDialog,
    firmware_file_messages::kCannotWriteFile,
    firmware_file_messages::kBinSize,
    firmware_file_messages::kCatalogSize,
    firmware_file_messages::kCannotOpenFolderPicker,
    firmware_file_messages::kCannotSelectFolder,
    firmware_file_messages::kMissingFileLocation,
    firmware_file_messages::kFileGone,
    firmware_file_messages::kCannotOpenFileLocation,
};

} // namespace zelvo::engine
