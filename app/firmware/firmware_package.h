#pragma once

#include "app/firmware/firmware_failure.h"
#include "app/firmware/q40_firmware_package.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvo {

// What a package is built for. The order is the index of the older line's
// key and IV.
enum class FirmwareTarget { zelvoRBase = 0, zelvoRSound = 1, zelvoQ40 = 2 };

inline constexpr std::array<FirmwareTarget, 3> kFirmwareTargets = {
    FirmwareTarget::zelvoRBase, FirmwareTarget::zelvoRSound, FirmwareTarget::zelvoQ40};

// The catalog's device name, also written into the update file's header.
QString firmwareTargetDevice(FirmwareTarget target);
// The firmware kind of the update file's header ("NC" for the newer model).
QString firmwareTargetKind(FirmwareTarget target);
// The name shown to the user.
QString firmwareTargetLabel(FirmwareTarget target);

inline constexpr const char* kFirmwareDeviceType = "PLATFORM";

inline constexpr size_t kFirmwareHeaderSize = 256;
// The update file's body is filled to and enciphered in blocks of this size.
inline constexpr size_t kFirmwareBlockSize = 256;
inline constexpr size_t kFirmwareKeySize = 32;
inline constexpr size_t kFirmwareIvSize = 16;
inline constexpr int kFirmwareRevisionLimit = 19;
inline constexpr int kFirmwareVersionLimit = 19;
inline constexpr int kFirmwareDateLimit = 29;

// The program flash of the older line: sectors 0-3 of 16 KiB, 4 of 64 KiB,
// 5-11 of 128 KiB. Entry i is where sector i starts, relative to the flash
// base; entry 12 is the end of the flash.
inline constexpr uint32_t kFirmwareFlashBase = 0x08000000;
inline constexpr std::array<uint32_t, 13> kFirmwareSectorOffsets = {
    0, 16384, 32768, 49152, 65536, 131072, 262144, 393216, 524288, 655360, 786432, 917504, 1048576};
// The bootloader occupies sectors 0 and 1; a program starts at sector 2 or later.
inline constexpr int64_t kFirmwareAddressFirst = 0x08008000;
inline constexpr int64_t kFirmwareAddressLast = 0x080FFFFF;

// The parameters an update file is built from.
struct FirmwarePackageOptions {
    FirmwareTarget target = FirmwareTarget::zelvoRBase;
    QString deviceType = kFirmwareDeviceType;
    QString revision;
    QString version;
    QString date;
    int64_t address = 0;
    int64_t firstSector = 0;
    int64_t sectorCount = 0;

    // Runs the checks in order; the first that fails throws its format
    // failure. The newer model's address and sectors are not examined.
    void validate(size_t binLength) const;

    bool operator==(const FirmwarePackageOptions&) const = default;
};

// The older line's cipher entry of one target, read from the preferences by
// `legacyFirmwareCipher`.
struct LegacyFirmwareCipher {
    std::array<uint8_t, kFirmwareKeySize> key{};
    std::array<uint8_t, kFirmwareIvSize> iv{};
};

// Everything one build needs, copied into the background computation.
struct FirmwarePackageRequest {
    std::vector<uint8_t> bin;
    FirmwarePackageOptions options;
    // Used for the older line only.
    LegacyFirmwareCipher cipher;
    // The newer model only: the DSP image the package carries; none, and the
    // package carries the program only.
    std::optional<Q40EepromImage> eeprom;
};

struct FirmwarePackage {
    // The whole update file (older line) or the newer model's package.
    std::vector<uint8_t> bytes;
    // Older line: the CRC of the program filled with 0xFF to whole blocks;
    // newer model: the CRC of the program as given.
    uint32_t crcPadded = 0;
    // The CRC of `bytes`.
    uint32_t crcFile = 0;
    FirmwarePackageOptions options;
    // The newer model's package: the CRC of the DSP image it carries; none for
    // a program-only package (and for the older line).
    std::optional<uint32_t> q40EepromCrc;
};

// Builds the update file (or the newer model's package). A pure function of
// the request: the same request gives the same bytes. Throws a format
// failure when the options or the program are refused.
FirmwarePackage buildFirmwarePackage(const FirmwarePackageRequest& request);

// The CRC-32 of IEEE 802.3 that the update files and the catalogs carry.
uint32_t firmwareCrc32(std::span<const uint8_t> bytes);

} // namespace zelvo
