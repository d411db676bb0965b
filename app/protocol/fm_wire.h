#pragma once

#include <cstdint>

namespace zelvo {

// The FM radio section (7) as it stands on the wire: what the tuner and scan
// notifiers and the packet inspector read alike.

// The FM band of the tuner in MHz, both ends included.
inline constexpr double kFmMinFrequency = 87.5;
inline constexpr double kFmMaxFrequency = 108.0;
// Stored stations, numbered 1..kFmPresetSlots on the wire.
inline constexpr int kFmPresetSlots = 10;

// Commands of section 7: 0 to 13 the tuner's, 14 to 16 the band scan's.
enum FmCommand : int64_t {
    fmQuality = 0,
    fmNotification = 1,
    fmSettings = 2,
    fmCurrentStation = 3,
    fmStationList = 4,
    fmFrequency = 5,
    fmModule = 6,
    fmAutoSearch = 7,
    fmManualSearch = 8,
    fmStoreStation = 9,
    fmAutoStore = 10,
    fmStationDeleted = 11,
    fmAllChanged = 12,
    fmRdsData = 13,
    fmScanState = 14,
    fmScanPoint = 15,
    fmScanControl = 16,
};

// The scan's channels are integers in 10 kHz units (10130 is 101.30 MHz).
inline constexpr int kFmScanFirstChannel = 8750;
inline constexpr int kFmScanLastChannel = 10800;

// A scan range the platform accepts: within the band, a step of 5, 10 or 20
// and a whole number of steps from first to last.
bool fmScanStepValid(int64_t step);
bool fmScanRangeValid(int64_t first, int64_t last, int64_t step);

// Byte and character limits of the counted texts.
inline constexpr int64_t kFmPsMaxBytes = 24;
inline constexpr int64_t kFmPsMaxCharacters = 8;
inline constexpr int64_t kFmRadioTextMaxBytes = 192;
inline constexpr int64_t kFmRadioTextMaxCharacters = 64;
inline constexpr int64_t kFmStationNameMaxBytes = 24;
inline constexpr int64_t kFmStationNameMaxCharacters = 8;

// Bits of the RDS flags word (0..7).
inline constexpr int64_t kRdsSynchronised = 1;
inline constexpr int64_t kRdsPsReady = 2;
inline constexpr int64_t kRdsRadioTextReady = 4;
inline constexpr int64_t kRdsFlagsMax = 7;

// The platform sets the ready bits only when synchronised, and sends a text
// only when its ready bit is set.
bool rdsFlagsConsistent(int64_t flags, int64_t psLength, int64_t radioTextLength);

} // namespace zelvo
