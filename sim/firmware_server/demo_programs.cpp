/*
 * Builds byte images for the two device lines in the shapes their loaders look for. Both start
 * from the same filler, where byte i is (i × 7 + 3) mod 256, and then overwrite fixed places. The
 * Q40 image gets its first two vector words and the descriptor; the older image gets its leading
 * version record.
 */
#include "sim/firmware_server/demo_programs.h"

#include "app/firmware/q40_firmware_package.h"
#include "sim/features/older_update.h"

#include <QtEndian>

#include <algorithm>
#include <string>

namespace zelvo::sim {

namespace {

constexpr uint32_t kEntryOffset = 0x1C1; // odd: a Thumb address
constexpr char kDescriptorMagic[] = "Q40A";

// Writes the value as four little-endian bytes at offset `at`; the caller must leave room for all
// four.
void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    qToLittleEndian<uint32_t>(value, bytes.data() + at);
}

} // namespace

std::vector<uint8_t> q40DemoProgram(size_t length, uint32_t version) {
    std::vector<uint8_t> bin(length);
    for (size_t i = 0; i < length; ++i)
        bin[i] = static_cast<uint8_t>(i * 7 + 3);
    // The first two vector-table words: the initial stack value and the entry address inside the
    // loaded image.
    putWord(bin, 0, kQ40StackCeiling);
    putWord(bin, 4, kQ40LoadAddress + kEntryOffset);
    std::copy(kDescriptorMagic, kDescriptorMagic + 4, bin.begin() + kQ40DescriptorOffset);
    // After the four magic bytes come the end address (load address plus length), the start
    // address, the value 1, and the version.
    putWord(bin, kQ40DescriptorOffset + 4, kQ40LoadAddress + static_cast<uint32_t>(length));
    putWord(bin, kQ40DescriptorOffset + 8, kQ40LoadAddress);
    putWord(bin, kQ40DescriptorOffset + 12, 1);
    putWord(bin, kQ40DescriptorOffset + 16, version);
    return bin;
}

std::vector<uint8_t> olderDemoProgram(size_t length, std::string_view version) {
    std::vector<uint8_t> bin(length);
    for (size_t i = 0; i < length; ++i)
        bin[i] = static_cast<uint8_t>(i * 7 + 3);
    std::string record(kOlderVersionMarker);
    record.append(version);
    record.push_back('\0');
    // A record longer than the image is left out entirely, and the filler stays as it is.
    if (record.size() <= length)
        std::copy(record.begin(), record.end(), bin.begin());
    return bin;
}

} // namespace zelvo::sim
