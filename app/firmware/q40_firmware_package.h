#pragma once

#include "app/firmware/firmware_failure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvo {

// The newer model's update package: a 256-byte header of little-endian words,
// the program for the platform's microcontroller and, in format 2, the packed
// image of the DSP's whole boot EEPROM.
inline constexpr size_t kQ40HeaderSize = 256;
// The platform's update bank: the whole package must fit in it.
inline constexpr size_t kQ40UpdateBankSize = 262'144;
inline constexpr size_t kQ40MinProgramSize = 544;
inline constexpr size_t kQ40MaxProgramSize = 229'376;
inline constexpr uint32_t kQ40LoadAddress = 0x0800'8000;
inline constexpr uint32_t kQ40DeviceCode = 2873;
// Where the program's descriptor ("Q40A", end and load address, 1, version) sits.
inline constexpr size_t kQ40DescriptorOffset = 512;
// The stack pointer's window in the microcontroller's RAM.
inline constexpr uint32_t kQ40StackFloor = 0x2000'0000;
inline constexpr uint32_t kQ40StackCeiling = 0x2000'A000;

// The EEPROM (128 KiB) and its packed form: a 64-byte page map, then every
// page that is not all 0xFF.
inline constexpr size_t kQ40EepromSize = 131'072;
inline constexpr size_t kQ40EepromPageSize = 256;
inline constexpr size_t kQ40EepromPages = kQ40EepromSize / kQ40EepromPageSize;
inline constexpr size_t kQ40PageMapSize = kQ40EepromPages / 8;
// The DSP's boot chain holds at most this many blocks.
inline constexpr int kQ40MaxBootBlocks = 512;

// The CRC-32 of IEEE 802.3 over `bytes`: every checksum of the package.
uint32_t q40Crc(std::span<const uint8_t> bytes);

// A complete, unpacked EEPROM image for the DSP, checked against the rules of
// its boot chain, with where it came from and its CRC-32: what a package built
// from a bare program carries, and the figures shown for it.
struct Q40EepromImage {
    std::vector<uint8_t> image;
    // Where it came from, as the user knows it (a file's path).
    std::string origin;
    uint32_t crc = 0;

    // Throws the format failure of the first rule `image` breaks.
    static Q40EepromImage checked(std::vector<uint8_t> image, std::string origin);
};

// Where the DSP image of a package built from a bare program comes from,
// asked once the program has passed its rules. Nothing: the package carries
// the program only, and the platform keeps the image its EEPROM holds.
using Q40EepromSupply = std::function<std::optional<Q40EepromImage>()>;

// An update package, validated in full. Immutable; copies share the bytes.
// Every failure is a format failure (FirmwareFailure::Kind::format) whose
// message says which rule the bytes broke; bounds are checked before every
// read, so damaged bytes always end in one of those messages.
class Q40FirmwarePackage {
public:
    // Reads a package file. Bytes that are not a package (shorter than the
    // header, or without "Q40U" in front) are taken as a bare program and
    // wrapped with `fromBin` and `eepromForBin`. Keeps a copy of the bytes.
    static Q40FirmwarePackage read(std::span<const uint8_t> bytes, const Q40EepromSupply& eepromForBin = {});
    // True when the bytes are at least a header long and begin with "Q40U":
    // what `read` takes as a package rather than a bare program.
    static bool isPackageFile(std::span<const uint8_t> bytes);
    // Wraps a bare program into a package: with the image `eeprom` supplies, a
    // format-2 package; without one, a program-only package (format 1). The
    // image is checked again here, its CRC included.
    static Q40FirmwarePackage fromBin(std::span<const uint8_t> bin, const Q40EepromSupply& eeprom = {});

    // The complete file: header, program, packed EEPROM image if any.
    const std::vector<uint8_t>& bytes() const { return *_bytes; }
    // 6012 stands for version 6.012.
    uint32_t version() const { return _version; }
    size_t programSize() const { return _programSize; }
    // kQ40EepromSize when the package carries an EEPROM image, else 0.
    size_t eepromSize() const { return _eepromSize; }
    // The CRC-32 of the unpacked EEPROM image it carries; 0 without one.
    uint32_t eepromCrc() const;

    // "6.012": the version with exactly three decimals.
    std::string versionText() const;
    // The CRC-32 of the program, as the header gives it; the platform reports
    // the same figure for the program it runs.
    uint32_t mcuCrc() const;

    // The rules for a program the bootloader accepts.
    static void _validateBin(std::span<const uint8_t> program);
    // The rules for a complete, unpacked EEPROM image the DSP boots from.
    static void _validateEeprom(std::span<const uint8_t> image);
    static std::vector<uint8_t> _pack(std::span<const uint8_t> image);
    static std::vector<uint8_t> _unpack(std::span<const uint8_t> packed);

private:
    Q40FirmwarePackage(std::vector<uint8_t> bytes, uint32_t version, size_t programSize, size_t eepromSize);

    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    uint32_t _version = 0;
    size_t _programSize = 0;
    size_t _eepromSize = 0;
};

} // namespace zelvo
