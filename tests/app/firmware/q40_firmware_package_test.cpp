/*
 * Exercises how Q40FirmwarePackage reads, builds and checks Q40 firmware packages. `read` takes
 * either a package or a bare program, and `fromBin` wraps a program together with an optional DSP
 * EEPROM image. The underscore helpers validate programs and boot images on their own, and pack or
 * unpack EEPROM pages. Every refusal is expected as a FirmwareFailure of kind format, and
 * `failureOf` reduces it to its message. The local helpers build boot chains byte by byte and cut
 * the program back out of a package; package and program builders come from the shared test
 * header.
 */
#include "app/firmware/q40_firmware_package.h"

#include "tests/app/pages/top_bar/update/q40_test_packages.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The expected messages are compared byte for byte with what(), so each must match the text the
// package code throws exactly.
constexpr const char* kPackageDamaged = "Пакет Q40 повреждён или имеет неподдерживаемый формат.";
constexpr const char* kProgramMismatch = "Не совпадает контрольная сумма или версия программы Q40.";
constexpr const char* kEepromMismatch = "Не совпадает контрольная сумма EEPROM DSP.";
constexpr const char* kProgramSize = "Нужна программа Q40 размером до 224 КБ.";
constexpr const char* kNotForBootloader =
    "BIN не предназначен для загрузчика Q40. Нужна сборка с адреса 0x08008000.";

// The message of the format failure `run` ends with; empty when it passes.
std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const FirmwareFailure& failure) {
        EXPECT_EQ(failure.kind(), FirmwareFailure::Kind::format);
        return failure.what();
    }
    // Reached only when run returns normally, which is why passing cases expect "" as their
    // failure.
    return {};
}

// A boot chain of `blocks` blocks of `words` zero words each, all of one
// kind, the last one flagged, with the sum of its words behind it.
std::vector<uint8_t> bootImage(int blocks, uint16_t words = 1, uint32_t firstBlock = 16, uint16_t kind = 0) {
    // The image starts fully erased at 0xFF, and only the bytes before the first block are zeroed,
    // so everything past the sum keeps its erased value.
    std::vector<uint8_t> image(kQ40EepromSize, 0xFF);
    std::fill_n(image.begin(), firstBlock, 0);
    // The first word holds the marker in its top byte and the first block's offset in its low
    // bits; with the default firstBlock 16 it reads 0xAA000010.
    qToBigEndian<uint32_t>(0xAA00'0000 | firstBlock, image.data());
    size_t at = firstBlock;
    for (int i = 0; i < blocks; ++i) {
        // Each block is an 8-byte header plus 4 bytes per word, all zeroed. The kind goes in its
        // first two bytes, with 0x8000 added only on the last block, and the word count at offset
        // 4.
        std::fill_n(image.begin() + at, 8 + 4 * words, 0);
        qToBigEndian<uint16_t>(kind | (i + 1 == blocks ? 0x8000 : 0), image.data() + at);
        qToBigEndian<uint16_t>(words, image.data() + at + 4);
        at += 8 + 4 * words;
    }
    // The sum adds every big-endian 32-bit word from offset 0 up to the end of the last block,
    // marker included. It is stored as 8 bytes right after that block; for bootImage(3, 2) the
    // blocks end at 16 + 3 × 16 = 64, so the sum fills 64..71.
    uint64_t sum = 0;
    for (size_t w = 0; w < at; w += 4)
        sum += qFromBigEndian<uint32_t>(image.data() + w);
    qToBigEndian<uint64_t>(sum, image.data() + at);
    return image;
}

// The program follows the fixed-size header, so the copy is bytes [header, header + programSize).
// Returning out lets a test compare it with the source BIN in one expression.
const std::vector<uint8_t>& programOf(const Q40FirmwarePackage& package, std::vector<uint8_t>& out) {
    const auto& bytes = package.bytes();
    out.assign(bytes.begin() + kQ40HeaderSize, bytes.begin() + kQ40HeaderSize + package.programSize());
    return out;
}

} // namespace

// A header byte is trusted only through the checks `read` applies, so flipping each one in turn
// shows which of them are guarded.
TEST(Q40FirmwarePackage, AProgramOnlyPackageReadsAndEveryFlippedHeaderByteIsRefused) {
    const std::vector<uint8_t> bin = q40Bin(544, 6012);
    const std::vector<uint8_t> file = q40ProgramOnlyPackage(bin);
    // With a 544-byte program and no EEPROM part, the expected 800 bytes are the header plus the
    // program.
    ASSERT_EQ(file.size(), 800u);

    const Q40FirmwarePackage package = Q40FirmwarePackage::read(file);
    EXPECT_EQ(package.bytes(), file);
    EXPECT_EQ(package.version(), 6012u);
    EXPECT_EQ(package.versionText(), "6.012");
    EXPECT_EQ(package.programSize(), 544u);
    EXPECT_EQ(package.eepromSize(), 0u);
    EXPECT_EQ(package.mcuCrc(), q40Crc(bin));

    // Bit 0 of each header byte is flipped on a fresh copy, so each failure comes from exactly one
    // changed byte.
    for (size_t at = 0; at < kQ40HeaderSize; ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x01;
        const std::string failure = failureOf([&] { Q40FirmwarePackage::read(damaged); });
        if (at < 4) // no longer a package: read as a program, which it is not
            EXPECT_EQ(failure, kNotForBootloader);
        else if (at < 64)
            EXPECT_EQ(failure, kPackageDamaged);
        else // the reserved rest of the header is not examined
            EXPECT_EQ(failure, "");
    }
}

// Each header case is built from a valid package and changes one field, so only the rule under
// test can fail.
TEST(Q40FirmwarePackage, PackageHeaderRules) {
    const std::vector<uint8_t> bin = q40Bin(600, 1500);
    const std::vector<uint8_t> programOnly = q40ProgramOnlyPackage(bin);
    const std::vector<uint8_t> withEeprom = q40FullPackage(bin).bytes();
    // Writes one 32-bit word at a byte offset and then reseals the header, so the header stays
    // self-consistent and only the field rule itself is tested.
    const auto resealed = [](std::vector<uint8_t> bytes, size_t word, uint32_t value) {
        putQ40Word(bytes, word, value);
        resealQ40Header(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* failure;
    };
    std::vector<uint8_t> longer = programOnly;
    longer.push_back(0);
    // Byte 28 holds the packed EEPROM length; 63 bytes is also refused by `_unpack` as incomplete
    // in PackAndUnpack.
    std::vector<uint8_t> eepromTooShort = resealed(withEeprom, 28, 63);
    // Only the CRC of the unpacked image (word 32), or of the packed bytes (word 52), is off by
    // one bit. After resealing, only the comparison with the EEPROM data can catch it.
    std::vector<uint8_t> unpackedCrcWrong = resealed(withEeprom, 32, q40Word(withEeprom, 32) ^ 1);
    std::vector<uint8_t> packedCrcWrong = resealed(withEeprom, 52, q40Word(withEeprom, 52) ^ 1);
    std::vector<uint8_t> damagedPage = withEeprom;
    // Header, then program, then page map puts this offset on the first byte of the first stored
    // page, so the map stays valid and only page content changes.
    damagedPage[kQ40HeaderSize + bin.size() + kQ40PageMapSize] ^= 1;
    // Structural faults give kPackageDamaged, a CRC or version that disagrees with the embedded
    // program gives kProgramMismatch, and any disagreement in the EEPROM part gives
    // kEepromMismatch.
    const std::vector<Case> cases = {
        {"program only", programOnly, ""},
        {"with EEPROM", withEeprom, ""},
        {"one byte longer than the header says", longer, kPackageDamaged},
        {"program only with a packed length", resealed(programOnly, 28, 64), kPackageDamaged},
        {"program only with an EEPROM CRC", resealed(programOnly, 32, 1), kPackageDamaged},
        {"program only with an EEPROM size", resealed(programOnly, 48, kQ40EepromSize), kPackageDamaged},
        {"program only with a packed CRC", resealed(programOnly, 52, 1), kPackageDamaged},
        {"program only with the EEPROM flag", resealed(programOnly, 56, 1), kPackageDamaged},
        {"format 3", resealed(programOnly, 4, 3), kPackageDamaged},
        {"another device", resealed(programOnly, 8, 2874), kPackageDamaged},
        {"another load address", resealed(programOnly, 16, kQ40LoadAddress + 4), kPackageDamaged},
        {"word 44 not zero", resealed(programOnly, 44, 1), kPackageDamaged},
        {"packed length 63", eepromTooShort, kPackageDamaged},
        {"program CRC", resealed(programOnly, 24, q40Crc(bin) ^ 1), kProgramMismatch},
        {"version", resealed(programOnly, 40, 1501), kProgramMismatch},
        {"packed CRC", packedCrcWrong, kEepromMismatch},
        {"unpacked CRC, packed CRC right", unpackedCrcWrong, kEepromMismatch},
        {"a page changed", damagedPage, kEepromMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::read(c.bytes); }), c.failure);
    }
    // Over the update bank: a header that adds up, a file that is too long.
    std::vector<uint8_t> huge = q40ProgramOnlyPackage(q40Bin(kQ40MaxProgramSize));
    // One byte past the update bank, zero-filled.
    huge.resize(kQ40UpdateBankSize + 1, 0);
    // The packed length is chosen so that header, program and packed part add up exactly to the
    // file size. With format 2, a full EEPROM size and the EEPROM flag also set, only the total
    // length can trip the check.
    putQ40Word(huge, 28, static_cast<uint32_t>(huge.size() - kQ40HeaderSize - kQ40MaxProgramSize));
    putQ40Word(huge, 4, 2);
    putQ40Word(huge, 48, kQ40EepromSize);
    putQ40Word(huge, 56, 1);
    resealQ40Header(huge);
    EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::read(huge); }), kPackageDamaged);
}

// Program rules cover the length bounds, the initial stack word, the reset vector and the
// descriptor at kQ40DescriptorOffset.
TEST(Q40FirmwarePackage, ProgramRules) {
    // Builds a fresh BIN and overwrites one 32-bit word at a byte offset.
    const auto changed = [](size_t length, size_t at, uint32_t value) {
        std::vector<uint8_t> bin = q40Bin(length);
        putQ40Word(bin, at, value);
        return bin;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bin;
        const char* failure;
    };
    const uint32_t load = kQ40LoadAddress;
    std::vector<uint8_t> otherMagic = q40Bin(544);
    // Changes only the fourth byte of the descriptor's magic.
    otherMagic[kQ40DescriptorOffset + 3] = 'B';
    // Lengths pass from 544 up to 229,376 (224 × 1024), with one byte less or more refused. The
    // stack word must lie above 0x20000000, stay below the ceiling and be a multiple of 8:
    // 0x20000008 passes, while 0x2000A008 and 0x20009FFC fail. The reset vector needs bit 0 set
    // and must point into [load, load + size).
    const std::vector<Case> cases = {
        {"543 bytes", q40Bin(543), kProgramSize},
        {"544 bytes", q40Bin(544), ""},
        {"229,376 bytes", q40Bin(229'376), ""},
        {"229,377 bytes", q40Bin(229'377), kProgramSize},
        {"255 bytes, not a package", std::vector<uint8_t>(255, 0), kProgramSize},
        {"stack at the floor", changed(544, 0, 0x2000'0000), kNotForBootloader},
        {"stack just above the floor", changed(544, 0, 0x2000'0008), ""},
        {"stack above the ceiling", changed(544, 0, 0x2000'A008), kNotForBootloader},
        {"stack not a multiple of 8", changed(544, 0, 0x2000'9FFC), kNotForBootloader},
        {"reset without the Thumb bit", changed(544, 4, load), kNotForBootloader},
        {"reset at the load address, Thumb", changed(544, 4, load | 1), ""},
        {"reset on the last byte", changed(544, 4, (load + 543) | 1), ""},
        {"reset behind the image", changed(544, 4, (load + 544) | 1), kNotForBootloader},
        {"reset below the load address", changed(544, 4, (load - 2) | 1), kNotForBootloader},
        {"descriptor magic", otherMagic, kNotForBootloader},
        {"end address", changed(544, kQ40DescriptorOffset + 4, load + 545), kNotForBootloader},
        {"load address", changed(544, kQ40DescriptorOffset + 8, load + 0x100), kNotForBootloader},
        {"descriptor word 1", changed(544, kQ40DescriptorOffset + 12, 2), kNotForBootloader},
        {"any version", changed(544, kQ40DescriptorOffset + 16, 0xFFFF'FFFF), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `_validateBin` is called on its own so the program rules are seen without any package
        // wrapper.
        EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::_validateBin(c.bin); }), c.failure);
        // A file that is not a package goes the same way.
        EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::read(c.bin); }), c.failure);
    }
}

TEST(Q40FirmwarePackage, FromBinWrapsTheSuppliedImageAndReadsBack) {
    const std::vector<uint8_t> bin = q40Bin(98'765, 7);
    const Q40EepromImage image = sim::standInEepromImage();
    // The supply is a callable that fromBin asks for the DSP image to pack beside the program.
    const Q40FirmwarePackage package = Q40FirmwarePackage::fromBin(bin, [&image] { return image; });
    const std::vector<uint8_t>& bytes = package.bytes();
    // A package with an image carries 2 at byte 4 and 1 at byte 56, the EEPROM flag; 3 at byte 4
    // is refused in PackageHeaderRules.
    EXPECT_EQ(q40Word(bytes, 4), 2u);
    EXPECT_EQ(q40Word(bytes, 56), 1u);
    EXPECT_EQ(package.version(), 7u);
    EXPECT_EQ(package.versionText(), "0.007");
    EXPECT_EQ(package.eepromSize(), kQ40EepromSize);
    EXPECT_EQ(package.eepromCrc(), image.crc);
    std::vector<uint8_t> program;
    EXPECT_EQ(programOf(package, program), bin);
    // The reserved header bytes from 64 up to the header end are written as zeros.
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 64, bytes.begin() + kQ40HeaderSize, [](uint8_t b) { return b == 0; }));

    // The packed EEPROM part runs from just after the program to the end of the file.
    const auto packed = std::span(bytes).subspan(kQ40HeaderSize + bin.size());
    const std::vector<uint8_t> eeprom = Q40FirmwarePackage::_unpack(packed);
    EXPECT_EQ(eeprom, image.image);
    // Word 32 carries the CRC of the unpacked image, not of the packed bytes.
    EXPECT_EQ(q40Word(bytes, 32), sim::kStandInEepromCrc);

    const Q40FirmwarePackage again = Q40FirmwarePackage::read(bytes);
    EXPECT_EQ(again.version(), package.version());
    EXPECT_EQ(again.programSize(), package.programSize());
    EXPECT_EQ(again.eepromSize(), package.eepromSize());
    EXPECT_EQ(again.mcuCrc(), q40Crc(bin));
    // The largest program still fits beside the image.
    EXPECT_EQ(q40FullPackage(q40Bin(kQ40MaxProgramSize)).programSize(), kQ40MaxProgramSize);
}

// Without a DSP image a bare program becomes a program-only package: the
// platform keeps the image its EEPROM holds. An image is checked again where
// it is packed: one that breaks a rule, or whose bytes no longer have the CRC
// they were checked with, is refused.
TEST(Q40FirmwarePackage, FromBinWithoutAnImageCarriesTheProgramOnly) {
    const std::vector<uint8_t> bin = q40Bin(3000, 6012);
    // Both an empty supply and one that returns no image count as having no image.
    for (const Q40EepromSupply& none :
         {Q40EepromSupply(), Q40EepromSupply([] { return std::optional<Q40EepromImage>(); })}) {
        const Q40FirmwarePackage package = Q40FirmwarePackage::fromBin(bin, none);
        EXPECT_EQ(package.bytes(), q40ProgramOnlyPackage(bin));
        EXPECT_EQ(package.eepromSize(), 0u);
        EXPECT_EQ(package.eepromCrc(), 0u);
        EXPECT_EQ(Q40FirmwarePackage::read(package.bytes()).eepromSize(), 0u);
        EXPECT_EQ(Q40FirmwarePackage::read(bin).bytes(), package.bytes()) << "read takes a BIN the same way";
    }

    Q40EepromImage changed = sim::standInEepromImage();
    changed.image[24] ^= 1; // a word of the first block, under the boot chain's sum
    // Both the chain's sum and the recorded crc are now wrong; the expected message shows that the
    // boot chain is checked before the CRC comparison.
    EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::fromBin(bin, [&] { return changed; }); }),
              "Ошибка контрольной суммы selfboot.");
    changed = sim::standInEepromImage();
    // Only the recorded crc changes, so the chain passes and the disagreement with the bytes is
    // what gets reported.
    changed.crc ^= 1;
    EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::fromBin(bin, [&] { return changed; }); }),
              "Образ EEPROM DSP изменился после проверки.");
    // A program that breaks its rules is refused before any image is asked for.
    bool asked = false;
    EXPECT_EQ(failureOf([&] {
                  Q40FirmwarePackage::fromBin(q40Bin(543), [&] {
                      asked = true;
                      return standInEeprom();
                  });
              }),
              kProgramSize);
    // Being false proves the program was validated before the supply was called.
    EXPECT_FALSE(asked);
}

// An image taken for a package: the whole EEPROM, and a boot chain that keeps
// its rules.
TEST(Q40FirmwarePackage, AnImageIsCheckedWhenTaken) {
    const std::vector<uint8_t> good = sim::standInEepromImage().image;
    // `checked` records the CRC of the bytes it was given and keeps the origin label as passed.
    const Q40EepromImage taken = Q40EepromImage::checked(good, "dsp.bin");
    EXPECT_EQ(taken.crc, q40Crc(good));
    EXPECT_EQ(taken.origin, "dsp.bin");
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0xFF);
    std::vector<uint8_t> noMarker = good;
    noMarker[0] = 0xAB;
    // The length is checked against the full EEPROM size in both directions, before the marker is
    // looked at.
    const std::vector<std::pair<std::vector<uint8_t>, const char*>> refused = {
        {shorter, "Нужна полная EEPROM 25AA1024, 128 КБ."},
        {longer, "Нужна полная EEPROM 25AA1024, 128 КБ."},
        {noMarker, "Некорректный selfboot-образ EEPROM."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(failureOf([&] { Q40EepromImage::checked(c.first, "dsp.bin"); }), c.second);
}

// The text is version / 1000, a dot, then the remainder as three digits: 6012 gives "6.012", 7
// gives "0.007", and the largest uint32 gives "4294967.295".
TEST(Q40FirmwarePackage, VersionText) {
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {6012, "6.012"}, {1500, "1.500"}, {7, "0.007"}, {0, "0.000"}, {4294967295u, "4294967.295"}};
    for (const auto& [version, text] : cases)
        EXPECT_EQ(Q40FirmwarePackage::read(q40ProgramOnlyPackage(q40Bin(544, version))).versionText(), text);
}

// Boot chain rules apply to a whole EEPROM image: the marker and first-block offset, block kinds
// and flags, the block count, the chain staying inside the EEPROM, and the trailing sum.
TEST(Q40FirmwarePackage, BootImageRules) {
    const auto with = [](std::vector<uint8_t> image, size_t at, uint8_t value) {
        image[at] = value;
        return image;
    };
    const std::vector<uint8_t> good = bootImage(3, 2);
    // The first block sits at offset 16, and each of the three blocks is 8 header bytes plus 2 × 4
    // payload bytes, so the sum starts at 16 + 3 × 16 = 64.
    const size_t sumAt = 16 + 3 * (8 + 8);
    // The "checksum 0" case shows that an all-zero sum field is accepted rather than compared.
    std::vector<uint8_t> noSum = good;
    for (size_t i = 0; i < 8; ++i)
        noSum[sumAt + i] = 0;
    // One byte shorter than the EEPROM; the expected failure is the same image message used for a
    // missing marker.
    const std::vector<uint8_t> short_(good.begin(), good.end() - 1);
    // One block that ends where the sum must start, and one word longer.
    const auto spanning = [](int extraWords) {
        std::vector<uint8_t> image = bootImage(1, 1);
        // The single block's payload starts at 24 and may run up to the last 8 bytes, giving (size
        // − 16 − 8 − 8) / 4 words. One extra word pushes it into those 8 bytes.
        const auto words = static_cast<uint16_t>((kQ40EepromSize - 16 - 8 - 8) / 4 + extraWords);
        // Byte 20 is the first block's word count, 16 + 4.
        qToBigEndian<uint16_t>(words, image.data() + 20);
        std::fill_n(image.end() - 8, 8, 0); // no checksum
        return image;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        const char* failure;
    };
    // Byte 3 set to 18 or a first block at 12 break the header. Setting bytes 1..3 moves the first
    // block to 0x020000 or 0x01FFFC, which breaks the chain. Kind 3, value 4 at byte 17, and 0x40
    // at byte 16 each break a block. 512 empty blocks pass and 513 fail on count alone, since 513
    // × 8 bytes still fit.
    const std::vector<Case> cases = {
        {"three blocks", good, ""},
        {"checksum 0", noSum, ""},
        {"checksum off by one", with(good, sumAt + 7, good[sumAt + 7] ^ 1),
         "Ошибка контрольной суммы selfboot."},
        {"a word changed under the checksum", with(good, 16 + 9, 1), "Ошибка контрольной суммы selfboot."},
        {"512 blocks", bootImage(512, 0), ""},
        {"513 blocks", bootImage(513, 0), "Некорректная цепочка selfboot."},
        {"no marker", with(good, 0, 0xAB), "Некорректный selfboot-образ EEPROM."},
        {"one byte short", short_, "Некорректный selfboot-образ EEPROM."},
        {"first block at 12", bootImage(1, 1, 12), "Некорректный заголовок selfboot."},
        {"first block at 18", with(good, 3, 18), "Некорректный заголовок selfboot."},
        {"first block beyond the image", with(with(good, 1, 0x02), 3, 0x00),
         "Некорректная цепочка selfboot."},
        {"kind 3", with(good, 17, 3), "Некорректный блок selfboot."},
        {"kind 1", bootImage(2, 1, 16, 1), ""},
        {"kind 2", bootImage(2, 1, 16, 2), ""},
        {"a reserved flag", with(good, 17, 4), "Некорректный блок selfboot."},
        {"bit 14", with(good, 16, 0x40), "Некорректный блок selfboot."},
        {"up to the checksum", spanning(0), ""},
        {"into the checksum", spanning(1), "Блок selfboot выходит за EEPROM."},
        {"first block in the last 4 bytes", with(with(with(good, 1, 0x01), 2, 0xFF), 3, 0xFC),
         "Некорректная цепочка selfboot."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::_validateEeprom(c.image); }), c.failure);
    }
}

TEST(Q40FirmwarePackage, PackAndUnpack) {
    // Identity on images of random pages, some erased and some with a single
    // erased-looking byte changed.
    std::mt19937 random(20261215);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> image(kQ40EepromSize, 0xFF);
        for (size_t page = 0; page < kQ40EepromPages; ++page) {
            // Kind 0 leaves the page erased. Kind 1 changes one byte to a value from 0 to 254, so
            // it always differs from 0xFF. Kind 2 fills the whole page with random bytes.
            const auto kind = random() % 3;
            uint8_t* p = image.data() + page * kQ40EepromPageSize;
            if (kind == 1)
                p[random() % kQ40EepromPageSize] = static_cast<uint8_t>(random() % 0xFF);
            else if (kind == 2)
                std::generate_n(p, kQ40EepromPageSize, [&] { return static_cast<uint8_t>(random()); });
        }
        const std::vector<uint8_t> packed = Q40FirmwarePackage::_pack(image);
        EXPECT_EQ(Q40FirmwarePackage::_unpack(packed), image);
    }

    const std::vector<uint8_t> erased(kQ40EepromSize, 0xFF);
    // An erased image stores no pages, only an all-zero page map, and unpacking that map gives the
    // erased image back.
    EXPECT_EQ(Q40FirmwarePackage::_pack(erased), std::vector<uint8_t>(kQ40PageMapSize, 0));
    EXPECT_EQ(Q40FirmwarePackage::_unpack(std::vector<uint8_t>(kQ40PageMapSize, 0)), erased);

    std::vector<uint8_t> lastPageOnly = erased;
    // Clearing the last byte marks only the last page. Its presence bit turns out to be the top
    // bit of the final map byte, and exactly one page follows the map.
    lastPageOnly.back() = 0;
    const std::vector<uint8_t> packed = Q40FirmwarePackage::_pack(lastPageOnly);
    ASSERT_EQ(packed.size(), kQ40PageMapSize + kQ40EepromPageSize);
    EXPECT_EQ(packed[kQ40PageMapSize - 1], 0x80);

    struct Case {
        const char* name;
        std::vector<uint8_t> packed;
        const char* failure;
    };
    // Dropping the stored page's last byte, or adding one after it, makes the packed length
    // disagree with the map.
    const std::vector<uint8_t> shortPage(packed.begin(), packed.end() - 1);
    std::vector<uint8_t> extra = packed;
    extra.push_back(0xFF);
    const std::vector<Case> cases = {
        {"63 bytes", std::vector<uint8_t>(63, 0), "Неполный образ EEPROM."},
        {"a page cut short", shortPage, "Неполная страница EEPROM."},
        {"a byte left over", extra, "Лишние данные EEPROM."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::_unpack(c.packed); }), c.failure);
    }
    // `_pack` also demands a full-size image and refuses one byte less.
    EXPECT_EQ(failureOf([&] { Q40FirmwarePackage::_pack(std::vector<uint8_t>(kQ40EepromSize - 1, 0)); }),
              "Нужна полная EEPROM 25AA1024, 128 КБ.");
}
