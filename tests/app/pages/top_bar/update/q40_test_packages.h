#pragma once

#include "app/firmware/q40_firmware_package.h"
#include "sim/firmware_server/demo_programs.h"
#include "sim/firmware_server/stand_in_eeprom.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvo::testing {

// The bytes of a file as the tests write it.
inline QByteArray q40FileBytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline uint32_t q40Word(std::span<const uint8_t> bytes, size_t at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

inline void putQ40Word(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    qToLittleEndian<uint32_t>(value, bytes.data() + at);
}

// A program the bootloader takes (see q40DemoProgram).
inline std::vector<uint8_t> q40Bin(size_t length, uint32_t version = 6012) {
    return sim::q40DemoProgram(length, version);
}

// Writes the header's own CRC again after a test changed a word of it.
inline void resealQ40Header(std::vector<uint8_t>& package) {
    putQ40Word(package, 60, q40Crc(std::span(package).first(60)));
}

// A program-only package (format 1) around `bin`.
inline std::vector<uint8_t> q40ProgramOnlyPackage(const std::vector<uint8_t>& bin) {
    std::vector<uint8_t> package(kQ40HeaderSize, 0);
    const char magic[] = "Q40U";
    std::copy(magic, magic + 4, package.begin());
    putQ40Word(package, 4, 1);
    putQ40Word(package, 8, kQ40DeviceCode);
    putQ40Word(package, 12, 1);
    putQ40Word(package, 16, kQ40LoadAddress);
    putQ40Word(package, 20, static_cast<uint32_t>(bin.size()));
    putQ40Word(package, 24, q40Crc(bin));
    putQ40Word(package, 36, 1);
    putQ40Word(package, 40, q40Word(bin, kQ40DescriptorOffset + 16));
    resealQ40Header(package);
    package.insert(package.end(), bin.begin(), bin.end());
    return package;
}

// The simulated platform's stand-in DSP image, as `fromBin` asks for one.
inline std::optional<Q40EepromImage> standInEeprom() {
    return sim::standInEepromImage();
}

// A complete package (format 2) around `bin`, with the stand-in DSP image.
inline Q40FirmwarePackage q40FullPackage(const std::vector<uint8_t>& bin) {
    return Q40FirmwarePackage::fromBin(bin, standInEeprom);
}

} // namespace zelvo::testing
