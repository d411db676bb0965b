// The newer model's update package as the update screen reads a file the user
// picked or a download: every input ends in a package or in a format failure,
// and a package read once reads again the same.
//
// Input: one mode byte (taken modulo 4), then the bytes.
//   0  a file, read as it is
//   1  a file whose header words of lengths and checksums are set to what its
//      bytes hold before it is read, so that the rules behind the checksums
//      (the program, the packed EEPROM image, its boot chain) are reached
//   2  a packed EEPROM image: unpacked, checked, and packed again
//   3  the start of an EEPROM image, the rest erased: its boot chain checked

#include "app/firmware/q40_firmware_package.h"
#include "fuzz/fuzz_input.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;
using zelvo::testing::putQ40Word;
using zelvo::testing::q40Word;

enum PackageFuzzMode : uint8_t { asFile, sealed, packedImage, imageStart, packageModeCount };

// Header words, by byte offset.
constexpr size_t kFormatAt = 4;
constexpr size_t kProgramLengthAt = 20;
constexpr size_t kProgramCrcAt = 24;
constexpr size_t kPackedLengthAt = 28;
constexpr size_t kImageCrcAt = 32;
constexpr size_t kVersionAt = 40;
constexpr size_t kPackedCrcAt = 52;
constexpr uint32_t kWithImageFormat = 2;
constexpr size_t kProgramVersionAt = kQ40DescriptorOffset + 16;

bool failsAsFormat(const auto& step) {
    try {
        step();
        return false;
    } catch (const FirmwareFailure& failure) {
        require(failure.kind() == FirmwareFailure::Kind::format, "a damaged package is a format failure");
        return true;
    }
}

std::optional<Q40FirmwarePackage> readPackage(std::span<const uint8_t> bytes) {
    std::optional<Q40FirmwarePackage> package;
    if (failsAsFormat([&] { package = Q40FirmwarePackage::read(bytes); }))
        return std::nullopt;
    return package;
}

void readFile(std::span<const uint8_t> file) {
    const std::optional<Q40FirmwarePackage> package = readPackage(file);
    if (!package)
        return;
    const std::vector<uint8_t>& bytes = package->bytes();
    require(bytes.size() <= kQ40UpdateBankSize, "a package fits the update bank");
    require(package->eepromSize() == 0 || package->eepromSize() == kQ40EepromSize,
            "a package carries the whole EEPROM or none");
    require(package->programSize() >= kQ40MinProgramSize && package->programSize() <= kQ40MaxProgramSize,
            "the program's length is within its bounds");
    if (Q40FirmwarePackage::isPackageFile(file))
        require(std::ranges::equal(bytes, file), "a package keeps the file's bytes");
    // A program wrapped into a package, or a package read, reads again the same.
    const std::optional<Q40FirmwarePackage> again = readPackage(bytes);
    require(again.has_value(), "a package the reader gave reads again");
    require(again->version() == package->version() && again->programSize() == package->programSize() &&
                again->eepromSize() == package->eepromSize() && again->mcuCrc() == package->mcuCrc(),
            "a package reads again with the same figures");
}

// The header's words of lengths and checksums as the bytes behind it need
// them; the format and every other word stay as the input gave them.
std::vector<uint8_t> sealedFile(std::span<const uint8_t> input) {
    std::vector<uint8_t> file(input.begin(), input.end());
    if (!Q40FirmwarePackage::isPackageFile(file))
        return file;
    const size_t body = file.size() - kQ40HeaderSize;
    const size_t programLength = std::min<size_t>(q40Word(file, kProgramLengthAt), body);
    const auto program = std::span(file).subspan(kQ40HeaderSize, programLength);
    putQ40Word(file, kProgramLengthAt, static_cast<uint32_t>(programLength));
    putQ40Word(file, kProgramCrcAt, q40Crc(program));
    if (programLength >= kProgramVersionAt + 4)
        putQ40Word(file, kVersionAt, q40Word(program, kProgramVersionAt));
    if (q40Word(file, kFormatAt) == kWithImageFormat) {
        const auto packed = std::span(file).subspan(kQ40HeaderSize + programLength);
        putQ40Word(file, kPackedLengthAt, static_cast<uint32_t>(packed.size()));
        putQ40Word(file, kPackedCrcAt, q40Crc(packed));
        std::vector<uint8_t> image;
        if (!failsAsFormat([&] { image = Q40FirmwarePackage::_unpack(packed); }))
            putQ40Word(file, kImageCrcAt, q40Crc(image));
    }
    zelvo::testing::resealQ40Header(file);
    return file;
}

void unpackImage(std::span<const uint8_t> packed) {
    std::vector<uint8_t> image;
    if (failsAsFormat([&] { image = Q40FirmwarePackage::_unpack(packed); }))
        return;
    require(image.size() == kQ40EepromSize, "an unpacked image is the whole EEPROM");
    failsAsFormat([&] { Q40FirmwarePackage::_validateEeprom(image); });
    std::vector<uint8_t> repacked;
    require(!failsAsFormat([&] { repacked = Q40FirmwarePackage::_pack(image); }), "a whole image packs");
    require(repacked.size() <= packed.size(), "packing drops erased pages, never adds any");
    std::vector<uint8_t> unpackedAgain;
    require(!failsAsFormat([&] { unpackedAgain = Q40FirmwarePackage::_unpack(repacked); }),
            "a packed image unpacks");
    require(unpackedAgain == image, "an image packed and unpacked is the same image");
}

void checkImageStart(std::span<const uint8_t> start) {
    std::vector<uint8_t> image(kQ40EepromSize, 0xFF);
    std::copy_n(start.begin(), std::min(start.size(), image.size()), image.begin());
    failsAsFormat([&] { Q40FirmwarePackage::_validateEeprom(image); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    switch (zelvo::fuzz::takeByte(input) % packageModeCount) {
    case asFile:
        readFile(input);
        break;
    case sealed:
        readFile(sealedFile(input));
        break;
    case packedImage:
        unpackImage(input);
        break;
    case imageStart:
        checkImageStart(input);
        break;
    }
    return 0;
}
