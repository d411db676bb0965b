/*
 * Reads, checks and builds Q40 update packages. read uses the "Q40U" magic to tell a package from
 * a bare program. It then checks the header words, the header CRC, the total length against the
 * update bank, the program through _validateBin and, in format 2, the packed EEPROM through
 * _unpack, its two CRCs and _validateEeprom. fromBin applies the same program and EEPROM rules,
 * packs the image with _pack and writes every header word that read checks. Header and program
 * words are little-endian, while the DSP's boot chain is read big-endian.
 */
#include "app/firmware/q40_firmware_package.h"

#include "app/firmware/crc32.h"

#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace zelvo {

namespace {

constexpr const char* kPackageDamaged = "Пакет Q40 повреждён или имеет неподдерживаемый формат.";
constexpr const char* kProgramMismatch = "Не совпадает контрольная сумма или версия программы Q40.";
constexpr const char* kEepromMismatch = "Не совпадает контрольная сумма EEPROM DSP.";
constexpr const char* kEepromChanged = "Образ EEPROM DSP изменился после проверки.";
constexpr const char* kBankOverflow = "STM32 и EEPROM не помещаются в банк обновления Q40 (256 КБ).";
constexpr const char* kProgramSize = "Нужна программа Q40 размером до 224 КБ.";
constexpr const char* kNotForBootloader =
    "BIN не предназначен для загрузчика Q40. Нужна сборка с адреса 0x08008000.";
constexpr const char* kNotSelfBoot = "Некорректный selfboot-образ EEPROM.";
constexpr const char* kBadSelfBootHeader = "Некорректный заголовок selfboot.";
constexpr const char* kBadChain = "Некорректная цепочка selfboot.";
constexpr const char* kBadBlock = "Некорректный блок selfboot.";
constexpr const char* kBlockOutside = "Блок selfboot выходит за EEPROM.";
constexpr const char* kSelfBootChecksum = "Ошибка контрольной суммы selfboot.";
constexpr const char* kNeedFullEeprom = "Нужна полная EEPROM 25AA1024, 128 КБ.";
constexpr const char* kIncompleteImage = "Неполный образ EEPROM.";
constexpr const char* kIncompletePage = "Неполная страница EEPROM.";
constexpr const char* kExtraEepromData = "Лишние данные EEPROM.";

// Header words, by byte offset.
enum HeaderWord : size_t {
    magicWord = 0,
    formatWord = 4,
    deviceWord = 8,
    oneWordA = 12,
    loadAddressWord = 16,
    programLengthWord = 20,
    programCrcWord = 24,
    packedLengthWord = 28,
    eepromCrcWord = 32,
    oneWordB = 36,
    versionWord = 40,
    zeroWord = 44,
    eepromSizeWord = 48,
    packedCrcWord = 52,
    eepromFlagWord = 56,
    headerCrcWord = 60,
};
// The header CRC covers bytes 0 to 59, every word before the CRC itself. The rest of a header that
// fromBin writes stays zero.
constexpr size_t kHeaderCrcSpan = headerCrcWord;
constexpr uint32_t kProgramOnlyFormat = 1;
constexpr uint32_t kWithEepromFormat = 2;
constexpr char kPackageMagic[] = "Q40U";
constexpr char kDescriptorMagic[] = "Q40A";
// Only the first four characters of each magic are compared or written, never the terminating
// null.
constexpr size_t kMagicSize = 4;

// The program's vector table and descriptor, by byte offset.
constexpr size_t kStackPointerWord = 0;
constexpr size_t kResetAddressWord = 4;
// The descriptor lies at 512: magic at 512, end address at 516, load address at 520, the word 1 at
// 524 and the version at 528.
constexpr size_t kDescriptorEndWord = kQ40DescriptorOffset + 4;
constexpr size_t kDescriptorLoadWord = kQ40DescriptorOffset + 8;
constexpr size_t kDescriptorOneWord = kQ40DescriptorOffset + 12;
constexpr size_t kDescriptorVersionWord = kQ40DescriptorOffset + 16;
constexpr uint32_t kStackAlignment = 8;

// The DSP's boot image: a marker byte, the first block's offset in three
// bytes, then blocks of an 8-byte head and 32-bit words, then an 8-byte sum.
constexpr uint8_t kSelfBootMarker = 0xAA;
// The first block may start no earlier than byte 16.
constexpr uint32_t kFirstBlockFloor = 16;
constexpr size_t kBlockHeadSize = 8;
constexpr size_t kChecksumSize = 8;
// Block flags: bit 15 marks the last block, bits 2 to 14 must be clear, and the low two bits give
// the kind, where 3 is refused.
constexpr uint16_t kLastBlockFlag = 0x8000;
constexpr uint16_t kReservedFlags = 0x7FFC;
constexpr uint16_t kBlockKindMask = 0x0003;
constexpr uint16_t kInvalidBlockKind = 3;
constexpr uint8_t kErased = 0xFF;

// Marked noreturn, so a check that calls it needs no return path after it.
[[noreturn]] void fail(const char* message) {
    throw formatFailure(message);
}

// Does no bounds check of its own, so each caller first makes sure that at + 4 lies within bytes.
uint32_t le32(std::span<const uint8_t> bytes, size_t at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    qToLittleEndian<uint32_t>(value, bytes.data() + at);
}

uint32_t be32(std::span<const uint8_t> bytes, size_t at) {
    return qFromBigEndian<uint32_t>(bytes.data() + at);
}

uint16_t be16(std::span<const uint8_t> bytes, size_t at) {
    return qFromBigEndian<uint16_t>(bytes.data() + at);
}

bool startsWith(std::span<const uint8_t> bytes, size_t at, const char* magic) {
    return bytes.size() >= at + kMagicSize && std::equal(magic, magic + kMagicSize, bytes.begin() + at);
}

} // namespace

uint32_t q40Crc(std::span<const uint8_t> bytes) {
    return crc32Ieee(bytes);
}

// The bytes sit behind a shared_ptr to const, so copies of a package share one buffer.
Q40FirmwarePackage::Q40FirmwarePackage(std::vector<uint8_t> bytes, uint32_t version, size_t programSize,
                                       size_t eepromSize)
    : _bytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))), _version(version),
      _programSize(programSize), _eepromSize(eepromSize) {}

std::string Q40FirmwarePackage::versionText() const {
    char text[16];
    // Splits off the thousands: 6012 gives 6 and 12, printed as "6.012". The largest uint32 prints
    // as "4294967.295", which fits in 16 characters.
    std::snprintf(text, sizeof text, "%u.%03u", _version / 1000, _version % 1000);
    return text;
}

// Read from the header. For a package that read accepted, this word was already matched against
// the program's CRC.
uint32_t Q40FirmwarePackage::mcuCrc() const {
    return le32(*_bytes, programCrcWord);
}

uint32_t Q40FirmwarePackage::eepromCrc() const {
    return le32(*_bytes, eepromCrcWord);
}

// A wrong size gets the full-EEPROM message here, before _validateEeprom would call it not
// self-boot. The CRC is taken only after every rule passes.
Q40EepromImage Q40EepromImage::checked(std::vector<uint8_t> image, std::string origin) {
    if (image.size() != kQ40EepromSize)
        fail(kNeedFullEeprom);
    Q40FirmwarePackage::_validateEeprom(image);
    const uint32_t crc = q40Crc(image);
    return {std::move(image), std::move(origin), crc};
}

bool Q40FirmwarePackage::isPackageFile(std::span<const uint8_t> bytes) {
    return bytes.size() >= kQ40HeaderSize && startsWith(bytes, magicWord, kPackageMagic);
}

Q40FirmwarePackage Q40FirmwarePackage::read(std::span<const uint8_t> bytes,
                                            const Q40EepromSupply& eepromForBin) {
    // Anything not recognised as a package goes to fromBin, so a short or unmarked file fails with
    // a program rule's message and not kPackageDamaged.
    if (!isPackageFile(bytes))
        return fromBin(bytes, eepromForBin);
    const auto word = [&](HeaderWord at) { return le32(bytes, at); };

    const uint32_t format = word(formatWord);
    // Format 1 needs every EEPROM word at zero. Format 2 needs a packed length of at least the
    // 64-byte page map, a size of 131072 and a flag of 1. Any other format, or any mix of the two,
    // fails.
    const bool programOnly = format == kProgramOnlyFormat && word(packedLengthWord) == 0 &&
                             word(eepromCrcWord) == 0 && word(eepromSizeWord) == 0 &&
                             word(packedCrcWord) == 0 && word(eepromFlagWord) == 0;
    const bool withEeprom = format == kWithEepromFormat && word(packedLengthWord) >= kQ40PageMapSize &&
                            word(eepromSizeWord) == kQ40EepromSize && word(eepromFlagWord) == 1;
    if (!programOnly && !withEeprom)
        fail(kPackageDamaged);
    if (word(deviceWord) != kQ40DeviceCode || word(oneWordA) != 1 ||
        word(loadAddressWord) != kQ40LoadAddress || word(oneWordB) != 1 || word(zeroWord) != 0)
        fail(kPackageDamaged);
    if (word(headerCrcWord) != q40Crc(bytes.first(kHeaderCrcSpan)))
        fail(kPackageDamaged);
    // The 32-bit words are widened so that the sum below cannot wrap before it is compared.
    const uint64_t programLength = word(programLengthWord);
    const uint64_t packedLength = word(packedLengthWord);
    // A 100000-byte program with a 20544-byte packed image needs a file of exactly 120800 bytes,
    // and no file may exceed 262144 bytes.
    if (bytes.size() > kQ40UpdateBankSize || bytes.size() != kQ40HeaderSize + programLength + packedLength)
        fail(kPackageDamaged);

    const auto program = bytes.subspan(kQ40HeaderSize, programLength);
    // Runs before the version comparison, and its minimum of 544 bytes guarantees that the version
    // word at 528 can be read.
    _validateBin(program);
    if (word(programCrcWord) != q40Crc(program) || word(versionWord) != le32(program, kDescriptorVersionWord))
        fail(kProgramMismatch);

    if (withEeprom) {
        const auto packed = bytes.subspan(kQ40HeaderSize + programLength);
        // A page map and page data that disagree fail in _unpack as an incomplete or surplus
        // image, before either CRC is compared.
        const std::vector<uint8_t> image = _unpack(packed);
        if (word(packedCrcWord) != q40Crc(packed) || word(eepromCrcWord) != q40Crc(image))
            fail(kEepromMismatch);
        _validateEeprom(image);
    }
    return Q40FirmwarePackage(std::vector<uint8_t>(bytes.begin(), bytes.end()), word(versionWord),
                              programLength, withEeprom ? kQ40EepromSize : 0);
}

Q40FirmwarePackage Q40FirmwarePackage::fromBin(std::span<const uint8_t> bin, const Q40EepromSupply& eeprom) {
    _validateBin(bin);
    // The supply is asked only after the program has passed its rules. An empty function means a
    // program-only package.
    const std::optional<Q40EepromImage> image = eeprom ? eeprom() : std::nullopt;
    std::vector<uint8_t> packed;
    if (image) {
        // What goes to the DSP is checked where it is packed, not only where it was read.
        _validateEeprom(image->image);
        // Recomputing the CRC catches any change made to the image's bytes after checked recorded
        // the figure.
        if (q40Crc(image->image) != image->crc)
            fail(kEepromChanged);
        packed = _pack(image->image);
        // A 200000-byte program with 240 stored pages needs 256 + 200000 + 64 + 61440 = 261760
        // bytes and fits. With 242 pages it needs 262272 bytes and fails.
        if (kQ40HeaderSize + bin.size() + packed.size() > kQ40UpdateBankSize)
            fail(kBankOverflow);
    }

    const uint32_t version = le32(bin, kDescriptorVersionWord);
    // The buffer starts zero-filled, so header words left unwritten, and everything past byte 63,
    // stay zero.
    std::vector<uint8_t> file(kQ40HeaderSize + bin.size() + packed.size(), 0);
    std::copy(kPackageMagic, kPackageMagic + kMagicSize, file.begin());
    putLe32(file, formatWord, image ? kWithEepromFormat : kProgramOnlyFormat);
    putLe32(file, deviceWord, kQ40DeviceCode);
    putLe32(file, oneWordA, 1);
    putLe32(file, loadAddressWord, kQ40LoadAddress);
    putLe32(file, programLengthWord, static_cast<uint32_t>(bin.size()));
    putLe32(file, programCrcWord, q40Crc(bin));
    putLe32(file, oneWordB, 1);
    putLe32(file, versionWord, version);
    putLe32(file, zeroWord, 0);
    // A program-only package leaves every EEPROM word at 0.
    if (image) {
        putLe32(file, packedLengthWord, static_cast<uint32_t>(packed.size()));
        putLe32(file, eepromCrcWord, image->crc);
        putLe32(file, eepromSizeWord, kQ40EepromSize);
        putLe32(file, packedCrcWord, q40Crc(packed));
        putLe32(file, eepromFlagWord, 1);
    }
    // Computed after every other header word is set. Program and packed bytes start at 256,
    // outside the CRC span, so copying them afterwards leaves it valid.
    putLe32(file, headerCrcWord, q40Crc(std::span(file).first(kHeaderCrcSpan)));
    std::ranges::copy(bin, file.begin() + kQ40HeaderSize);
    std::ranges::copy(packed, file.begin() + kQ40HeaderSize + bin.size());
    return Q40FirmwarePackage(std::move(file), version, bin.size(), image ? kQ40EepromSize : 0);
}

void Q40FirmwarePackage::_validateBin(std::span<const uint8_t> program) {
    const size_t length = program.size();
    // Allows 544 to 229376 bytes (224 KiB). 544 bytes cover every descriptor read, the last of
    // which ends at 532.
    if (length < kQ40MinProgramSize || length > kQ40MaxProgramSize)
        fail(kProgramSize);
    const uint32_t stack = le32(program, kStackPointerWord);
    // The stack must lie above 0x20000000 and at or below 0x2000A000, on an 8-byte boundary.
    if (stack <= kQ40StackFloor || stack > kQ40StackCeiling || stack % kStackAlignment != 0)
        fail(kNotForBootloader);
    // A Thumb entry: the lowest bit set, the address itself inside the image.
    const uint32_t reset = le32(program, kResetAddressWord);
    // A reset word of 0x08008101 gives entry 0x08008100, which is accepted only if the program is
    // longer than 0x100 bytes.
    const uint64_t entry = reset & ~uint32_t{1};
    // The descriptor's end word must equal this: a 0x4000-byte program ends at 0x0800C000.
    const uint64_t end = uint64_t{kQ40LoadAddress} + length;
    if ((reset & 1) == 0 || entry < kQ40LoadAddress || entry >= end)
        fail(kNotForBootloader);
    if (!startsWith(program, kQ40DescriptorOffset, kDescriptorMagic) ||
        le32(program, kDescriptorEndWord) != end || le32(program, kDescriptorLoadWord) != kQ40LoadAddress ||
        le32(program, kDescriptorOneWord) != 1)
        fail(kNotForBootloader);
}

void Q40FirmwarePackage::_validateEeprom(std::span<const uint8_t> image) {
    if (image.size() != kQ40EepromSize || image[0] != kSelfBootMarker)
        fail(kNotSelfBoot);
    // The first block's offset is the big-endian 24-bit value in bytes 1 to 3.
    const uint32_t first = be32(image, 0) & 0x00FF'FFFF;
    if (first < kFirstBlockFloor || first % 4 != 0)
        fail(kBadSelfBootHeader);

    // The sum must fit behind the last block.
    constexpr size_t kLastBlockEnd = kQ40EepromSize - kChecksumSize;
    size_t at = first;
    for (int blocks = 1;; ++blocks) {
        // Testing at > size first keeps size - at from wrapping. Each block must leave room for
        // its 8-byte head.
        if (blocks > kQ40MaxBootBlocks || at > image.size() || image.size() - at < kBlockHeadSize)
            fail(kBadChain);
        const uint16_t flags = be16(image, at);
        if ((flags & kReservedFlags) != 0 || (flags & kBlockKindMask) == kInvalidBlockKind)
            fail(kBadBlock);
        // A block at 16 with a word count of 3 moves at to 16 + 8 + 12 = 36. Since first is a
        // multiple of 4 and every step is too, at always stays 4-aligned.
        at += kBlockHeadSize + size_t{4} * be16(image, at + 4);
        // kLastBlockEnd is 131064: whatever follows a block must leave room for the 8-byte sum.
        if (at > kLastBlockEnd)
            fail(kBlockOutside);
        if (flags & kLastBlockFlag)
            break;
    }

    // Adds every big-endian word before the sum into 64 bits and compares the total with the
    // stored 64-bit value. A stored sum of 0 is accepted as well.
    uint64_t total = 0;
    for (size_t word = 0; word < at; word += 4)
        total += be32(image, word);
    const uint64_t checksum = qFromBigEndian<uint64_t>(image.data() + at);
    if (checksum != 0 && checksum != total)
        fail(kSelfBootChecksum);
}

std::vector<uint8_t> Q40FirmwarePackage::_pack(std::span<const uint8_t> image) {
    if (image.size() != kQ40EepromSize)
        fail(kNeedFullEeprom);
    // The 64-byte page map starts all clear. Stored pages follow it in page order.
    std::vector<uint8_t> packed(kQ40PageMapSize, 0);
    for (size_t page = 0; page < kQ40EepromPages; ++page) {
        const auto bytes = image.subspan(page * kQ40EepromPageSize, kQ40EepromPageSize);
        if (std::ranges::all_of(bytes, [](uint8_t b) { return b == kErased; }))
            continue;
        // Page 10 sets bit 2 of map byte 1.
        packed[page / 8] |= static_cast<uint8_t>(1u << (page % 8));
        packed.insert(packed.end(), bytes.begin(), bytes.end());
    }
    return packed;
}

std::vector<uint8_t> Q40FirmwarePackage::_unpack(std::span<const uint8_t> packed) {
    if (packed.size() < kQ40PageMapSize)
        fail(kIncompleteImage);
    // Pages whose bit is clear stay 0xFF, which mirrors _pack skipping erased pages.
    std::vector<uint8_t> image(kQ40EepromSize, kErased);
    size_t at = kQ40PageMapSize;
    for (size_t page = 0; page < kQ40EepromPages; ++page) {
        if ((packed[page / 8] & (1u << (page % 8))) == 0)
            continue;
        // at never passes packed.size(), so this subtraction cannot wrap.
        if (packed.size() - at < kQ40EepromPageSize)
            fail(kIncompletePage);
        std::copy_n(packed.begin() + at, kQ40EepromPageSize, image.begin() + page * kQ40EepromPageSize);
        at += kQ40EepromPageSize;
    }
    // Bytes left after the last marked page are refused. A 64-byte input with an all-clear map
    // gives an image that is entirely 0xFF.
    if (at != packed.size())
        fail(kExtraEepromData);
    return image;
}

} // namespace zelvo
