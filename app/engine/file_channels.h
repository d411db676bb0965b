#pragma once

// The native file channels between the application module and the program:
// their names, shared by the side that calls and the side that serves.

namespace zelvo::engine {

inline constexpr const char* kCanFilesChannelName = "zelvo.studio/can_files";
inline constexpr const char* kFirmwareFilesChannelName = "zelvo.studio/firmware_files";

} // namespace zelvo::engine
