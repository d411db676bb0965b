/*
 * Gives each screen of the application a fixed path string, so that code opening a screen, such as
 * the sidebar status opening the platform route, names one shared constant. The paths mix
 * underscores and capitals, so a hand-typed copy easily goes wrong.
 */
#pragma once

namespace zelvo::routes {

// The named routes of the application.
inline constexpr const char* home = "/";
inline constexpr const char* loudness = "/loudness";
inline constexpr const char* channelFilter = "/channel_filter";
inline constexpr const char* volumeAndDelay = "/volume_and_delay";
inline constexpr const char* fmRadio = "/fmRadio";
inline constexpr const char* myCar = "/mycar";
inline constexpr const char* externalControl = "/external_control";
inline constexpr const char* canBus = "/canBus";
inline constexpr const char* baseSettings = "/base_settings";
inline constexpr const char* rearCamera = "/rear_camera";
inline constexpr const char* platform = "/platform";
inline constexpr const char* connection = "/connection";
inline constexpr const char* diagnostics = "/diagnostics";
inline constexpr const char* console = "/console";

} // namespace zelvo::routes
