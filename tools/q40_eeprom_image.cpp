// Builds the stand-in EEPROM image that a simulated run and the tests put into
// the update packages they make from a bare program, and shows what it holds.
//
//   q40_eeprom_image describe      the boot chain, page by page figures, CRC
//   q40_eeprom_image write FILE    writes the packed image as base64 text
//   q40_eeprom_image check FILE    exits 1 unless FILE holds exactly that text
//
// The image is the DSP's boot chain for the 128 KiB EEPROM: the marker byte
// 0xAA, the first block's offset, the blocks (an 8-byte head: flags with the
// kind in bits 0-1 and the last-block flag in bit 15, then the count of
// 32-bit words; then the words), and the 64-bit sum of every word before it.
// Everything behind the sum stays erased (0xFF). Every block's words are
// zero: the DSP boots with cleared memories and makes no sound, which is why
// it never goes to a real platform (the tool takes the DSP image from the file
// named in its settings). A new image has a new CRC, which goes into
// sim::kStandInEepromCrc.
//
// The resource lives at sim/firmware_server/q40_eeprom.b64 and the test suite
// checks that it is what this program writes.

#include "app/firmware/q40_firmware_package.h"

#include <QByteArray>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zelvo::Q40FirmwarePackage;

struct Block {
    uint16_t kind;
    uint16_t words;
};

constexpr uint8_t kMarker = 0xAA;
constexpr uint32_t kFirstBlock = 16;
constexpr uint16_t kLastBlockFlag = 0x8000;
constexpr size_t kBlockHeadSize = 8;
constexpr size_t kLineLength = 76;

// The boot chain, in order: short loads around the three long ones.
constexpr std::array<Block, 19> kChain = {{
    {2, 1},  {2, 1}, {2, 2}, {2, 4}, {2, 1}, {0, 3072}, {1, 1536}, {1, 1024}, {1, 256}, {1, 64},
    {2, 16}, {2, 4}, {2, 2}, {2, 1}, {2, 1}, {2, 1},    {2, 1},    {2, 1},    {2, 1},
}};

struct Image {
    std::vector<uint8_t> bytes;
    std::vector<size_t> blockOffsets;
    size_t checksumOffset = 0;
    uint64_t checksum = 0;
};

Image buildImage() {
    Image image;
    image.bytes.assign(zelvo::kQ40EepromSize, 0xFF);
    std::fill_n(image.bytes.begin(), kFirstBlock, 0);
    qToBigEndian<uint32_t>((uint32_t{kMarker} << 24) | kFirstBlock, image.bytes.data());
    size_t at = kFirstBlock;
    for (size_t i = 0; i < kChain.size(); ++i) {
        const Block& block = kChain[i];
        const bool last = i + 1 == kChain.size();
        image.blockOffsets.push_back(at);
        std::fill_n(image.bytes.begin() + at, kBlockHeadSize + size_t{4} * block.words, 0);
        qToBigEndian<uint16_t>(block.kind | (last ? kLastBlockFlag : 0), image.bytes.data() + at);
        qToBigEndian<uint16_t>(block.words, image.bytes.data() + at + 4);
        at += kBlockHeadSize + size_t{4} * block.words;
    }
    for (size_t word = 0; word < at; word += 4)
        image.checksum += qFromBigEndian<uint32_t>(image.bytes.data() + word);
    qToBigEndian<uint64_t>(image.checksum, image.bytes.data() + at);
    image.checksumOffset = at;
    return image;
}

std::string base64Text(const std::vector<uint8_t>& packed) {
    const QByteArray encoded =
        QByteArray(reinterpret_cast<const char*>(packed.data()), static_cast<qsizetype>(packed.size()))
            .toBase64();
    std::string text;
    for (qsizetype at = 0; at < encoded.size(); at += kLineLength)
        text += encoded.mid(at, kLineLength).toStdString() + "\n";
    return text;
}

void describe(const Image& image, const std::vector<uint8_t>& packed) {
    std::printf("EEPROM image, %zu bytes; first block at %u\n", image.bytes.size(), kFirstBlock);
    std::printf("%5s %8s %5s %7s %6s\n", "block", "offset", "kind", "words", "last");
    for (size_t i = 0; i < kChain.size(); ++i)
        std::printf("%5zu %8zu %5u %7u %6s\n", i + 1, image.blockOffsets[i], kChain[i].kind, kChain[i].words,
                    i + 1 == kChain.size() ? "yes" : "");
    std::printf("checksum at %zu: 0x%016llX\n", image.checksumOffset,
                static_cast<unsigned long long>(image.checksum));
    std::printf("packed: %zu bytes, %zu pages present\n", packed.size(),
                (packed.size() - zelvo::kQ40PageMapSize) / zelvo::kQ40EepromPageSize);
    std::printf("CRC-32 of the image: 0x%08X\n", zelvo::q40Crc(image.bytes));
}

int usage() {
    std::fprintf(stderr, "usage: q40_eeprom_image describe | write FILE | check FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();

    const Image image = buildImage();
    try {
        Q40FirmwarePackage::_validateEeprom(image.bytes);
    } catch (const zelvo::FirmwareFailure& failure) {
        std::fprintf(stderr, "the image breaks a rule: %s\n", failure.what());
        return 1;
    }
    const std::vector<uint8_t> packed = Q40FirmwarePackage::_pack(image.bytes);
    // Every program the bootloader takes must fit beside it in the update bank.
    if (zelvo::kQ40HeaderSize + zelvo::kQ40MaxProgramSize + packed.size() > zelvo::kQ40UpdateBankSize) {
        std::fprintf(stderr, "the packed image (%zu bytes) leaves no room for the largest program\n",
                     packed.size());
        return 1;
    }
    const std::string text = base64Text(packed);

    if (args[0] == "describe" && args.size() == 1) {
        describe(image, packed);
        return 0;
    }
    if (args[0] == "write" && args.size() == 2) {
        std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
            return 1;
        }
        std::printf("CRC-32 of the image: 0x%08X\n", zelvo::q40Crc(image.bytes));
        return 0;
    }
    if (args[0] == "check" && args.size() == 2) {
        std::ifstream in(args[1], std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (held != text) {
            std::fprintf(stderr, "%s is not the image this program builds: run q40_eeprom_image write %s\n",
                         args[1].c_str(), args[1].c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
