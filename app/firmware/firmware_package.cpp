/*
 * Builds firmware update files from a program image. buildFirmwarePackage first validates the
 * options, then takes one of two paths by target. The older line pads the image with 0xFF to whole
 * blocks, writes a text header of '*'-marked fields and enciphers the padded body block by block.
 * The newer model hands the image to Q40FirmwarePackage and requires the version read from the
 * image to equal the one given. Both paths record CRC-32 values of the program and of the
 * resulting bytes in the returned package.
 */
#include "app/firmware/firmware_package.h"

#include "app/engine/file_channels.h"
#include "app/firmware/crc32.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/q40_firmware_package.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace zelvo {

QString firmwareTargetDevice(FirmwareTarget target) {
    // Every target other than zelvoQ40 is a Zelvo-r board.
    return target == FirmwareTarget::zelvoQ40 ? QStringLiteral("Zelvo-q40") : QStringLiteral("Zelvo-r");
}

QString firmwareTargetKind(FirmwareTarget target) {
    switch (target) {
    case FirmwareTarget::zelvoRBase:
        return QStringLiteral("Frimware_Base");
    case FirmwareTarget::zelvoRSound:
        return QStringLiteral("Frimware_SoundCard");
    case FirmwareTarget::zelvoQ40:
        // zelvoQ40 falls through to the text after the switch, which also covers any value outside
        // the enum.
        break;
    }
    return QStringLiteral("NC");
}

QString firmwareTargetLabel(FirmwareTarget target) {
    switch (target) {
    case FirmwareTarget::zelvoRBase:
        return QStringLiteral("Основная плата");
    case FirmwareTarget::zelvoRSound:
        return QStringLiteral("Звуковая карта");
    case FirmwareTarget::zelvoQ40:
        break;
    }
    return QStringLiteral("Zelvo-q40");
}

uint32_t firmwareCrc32(std::span<const uint8_t> bytes) {
    return crc32Ieee(bytes);
}

namespace {

size_t paddedLength(size_t binLength) {
    // Rounds up to a whole block: 1 byte gives 256, 256 gives 256, 257 gives 512, and zero stays
    // zero.
    return (binLength + kFirmwareBlockSize - 1) / kFirmwareBlockSize * kFirmwareBlockSize;
}

// Header texts go between "*" marks that a reader splits at, so a text must be
// printable ASCII without "*" and fit its field after the mark.
void checkText(const QString& text, const char* label, int limit) {
    // Whitespace-only text is refused, and the limit counts UTF-16 units; each character must then
    // lie in 0x20..0x7E and not be '*'.
    bool ok = !text.trimmed().isEmpty() && text.size() <= limit;
    for (QChar c : text)
        ok = ok && c.unicode() >= 0x20 && c.unicode() <= 0x7E && c != QLatin1Char('*');
    if (!ok)
        throw formatFailure(std::string(label) + ": используйте 1…" + std::to_string(limit) +
                            " символов ASCII без звёздочки.");
}

class HeaderWriter {
public:
    explicit HeaderWriter(uint8_t* header) : _header(header) {}

    // Fills the field with spaces, puts '*' at its first byte and copies at most width-1 bytes
    // after it, so a longer text is cut and never spills into the next field. Example: width 20
    // and text "1.2" give '*', "1.2" and 16 spaces.
    void field(size_t offset, size_t width, const QByteArray& text) {
        std::memset(_header + offset, ' ', width);
        _header[offset] = '*';
        std::memcpy(_header + offset + 1, text.constData(), std::min(width - 1, size_t(text.size())));
    }
    // toLatin1 keeps every character of the ASCII-only texts that checkText lets through.
    void field(size_t offset, size_t width, const QString& text) { field(offset, width, text.toLatin1()); }
    void field(size_t offset, size_t width, uint64_t number) {
        // Numbers are written as decimal text.
        field(offset, width, QByteArray::number(static_cast<qulonglong>(number)));
    }

private:
    uint8_t* _header;
};

// The extra mark inside the sector count's filling, which the bootloader
// expects there.
constexpr size_t kHeaderExtraMark = 245;

void writeHeader(uint8_t* header, const FirmwarePackageOptions& options, size_t binLength,
                 uint32_t crcPadded) {
    HeaderWriter w(header);
    // Fields lie back to back: five of 20 bytes, the date at 100 with 30, four more of 20 from
    // 130, and the sector count at 210 with 40, ending at 250. Bytes 250..255 of the 256-byte
    // header stay zero.
    w.field(0, 20, QByteArray(kFirmwareDeviceType));
    w.field(20, 20, firmwareTargetDevice(options.target));
    w.field(40, 20, options.revision);
    w.field(60, 20, firmwareTargetKind(options.target));
    w.field(80, 20, options.version);
    w.field(100, 30, options.date);
    w.field(130, 20, uint64_t(binLength));
    w.field(150, 20, uint64_t(crcPadded));
    w.field(170, 20, uint64_t(options.address));
    w.field(190, 20, uint64_t(options.firstSector));
    w.field(210, 40, uint64_t(options.sectorCount));
    // Written after the sector count's field, so that field's space filling cannot overwrite it;
    // 245 lies inside that field's bytes 210..249.
    header[kHeaderExtraMark] = '*';
}

// AES-256-CBC without filling, the chain restarted with the same IV at every
// block: the bootloader deciphers each block on its own as it writes it.
void encipherBlocks(const uint8_t* in, size_t length, uint8_t* out, const LegacyFirmwareCipher& cipher) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    // The key is set once; padding is off because the body is already whole blocks, so each
    // EncryptUpdate writes its block in full.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, cipher.key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw std::runtime_error("the AES cipher is not available");
    for (size_t offset = 0; offset < length; offset += kFirmwareBlockSize) {
        int written = 0;
        // Re-initialising with only the IV restarts the CBC chain, so each block's ciphertext
        // depends on the key, the IV and that block alone. Fewer bytes written than a block
        // throws.
        if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, cipher.iv.data()) != 1 ||
            EVP_EncryptUpdate(ctx.get(), out + offset, &written, in + offset, int(kFirmwareBlockSize)) != 1 ||
            written != int(kFirmwareBlockSize))
            throw std::runtime_error("enciphering the update file failed");
    }
}

FirmwarePackage buildLegacyPackage(const FirmwarePackageRequest& request) {
    const std::vector<uint8_t>& bin = request.bin;
    const size_t padded = paddedLength(bin.size());
    // Example: a 1000-byte program becomes a 1024-byte image whose last 24 bytes are 0xFF.
    std::vector<uint8_t> image(padded, 0xFF);
    std::copy(bin.begin(), bin.end(), image.begin());

    FirmwarePackage package;
    package.options = request.options;
    package.crcPadded = firmwareCrc32(image);
    package.bytes.assign(kFirmwareHeaderSize + padded, 0);
    // The header records the unpadded length but the CRC of the padded plaintext, taken before
    // enciphering; crcFile covers header and ciphertext.
    writeHeader(package.bytes.data(), request.options, bin.size(), package.crcPadded);
    encipherBlocks(image.data(), padded, package.bytes.data() + kFirmwareHeaderSize, request.cipher);
    package.crcFile = firmwareCrc32(package.bytes);
    return package;
}

// The newer model's package around the program, whose own version must be the
// one given for the package, with the request's DSP image if it has one.
FirmwarePackage buildQ40Package(const FirmwarePackageRequest& request) {
    const Q40FirmwarePackage q40 =
        Q40FirmwarePackage::fromBin(request.bin, [&request] { return request.eeprom; });
    const std::string version = q40.versionText();
    // Compared exactly, with no trimming or case folding.
    if (request.options.version.toStdString() != version)
        throw formatFailure("Версия BIN: " + version + ". Укажите её при подготовке пакета.");
    std::optional<uint32_t> eepromCrc;
    // A DSP size of zero leaves the package without an EEPROM CRC.
    if (q40.eepromSize() != 0)
        eepromCrc = q40.eepromCrc();
    // For this path crcPadded is the CRC of the program as given, with no filling.
    return {q40.bytes(), firmwareCrc32(request.bin), firmwareCrc32(q40.bytes()), request.options, eepromCrc};
}

} // namespace

void FirmwarePackageOptions::validate(size_t binLength) const {
    // The size check runs first, before any of the texts.
    if (binLength < 1 || binLength > engine::kFirmwareBinLimit)
        throw formatFailure("Размер BIN должен быть от 1 байта до 1 МБ.");
    checkText(revision, "Ревизия", kFirmwareRevisionLimit);
    checkText(version, "Версия", kFirmwareVersionLimit);
    checkText(date, "Дата", kFirmwareDateLimit);
    // The newer model stops after the texts; address and sectors apply only to the older line.
    if (target == FirmwareTarget::zelvoQ40)
        return;
    // Example: 0x08008000 passes, while 0x08008010 fails for not being a multiple of 256.
    if (address < kFirmwareAddressFirst || address > kFirmwareAddressLast || address % 256 != 0)
        throw formatFailure("Адрес должен быть в диапазоне 0x08008000…0x080FFF00 и кратен 256.");
    // firstSector + sectorCount may reach 12 at most, since entry 12 of the offsets table is the
    // end of the flash.
    if (firstSector < 2 || firstSector > 11 || sectorCount < 1 || sectorCount > 10 ||
        firstSector + sectorCount > 12)
        throw formatFailure("Проверьте секторы: начало 2…11, количество 1…10, последний не выше 11.");
    // Example: firstSector 2 and sectorCount 1 give start 0x08008000 and end 0x0800C000, so the
    // address must be 0x08008000 and the padded program at most 16384 bytes.
    const int64_t start = kFirmwareFlashBase + kFirmwareSectorOffsets[size_t(firstSector)];
    const int64_t end = kFirmwareFlashBase + kFirmwareSectorOffsets[size_t(firstSector + sectorCount)];
    if (address != start || end < address + int64_t(paddedLength(binLength)))
        throw formatFailure("Адрес программы должен совпадать с началом стираемого "
                            "сектора, а область стирания — вмещать BIN.");
}

FirmwarePackage buildFirmwarePackage(const FirmwarePackageRequest& request) {
    // Validation comes before any building, so a refused request never reaches the cipher or the
    // newer model's package reader.
    request.options.validate(request.bin.size());
    if (request.options.target == FirmwareTarget::zelvoQ40)
        return buildQ40Package(request);
    return buildLegacyPackage(request);
}

} // namespace zelvo
