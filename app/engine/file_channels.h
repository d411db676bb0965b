#pragma once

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

} // namespace zelvo::engine
