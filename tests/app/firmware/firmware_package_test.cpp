/*
 * Builds firmware packages from generated programs and checks them byte by byte. A package is a
 * 256-byte text header of fields, each starting with a star mark, followed by the program filled
 * with 0xFF to whole 256-byte blocks. Each block is enciphered on its own with AES-256 in CBC mode
 * and compared with OpenSSL's low-level calls. The file also checks that builds repeat exactly,
 * that validation refuses in a fixed order with each check's text, and that the newer model's
 * package depends on the version inside its program. It then checks that keys read from
 * preferences reach neither messages nor the Qt log.
 */
#include "app/firmware/crc32.h"
#include "app/firmware/firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"
#include "tests/support/firmware_packaging.h"

// The reference cipher uses the low-level AES calls, apart from the EVP path
// the builder takes.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <mutex>

using namespace zelvo;
using zelvo::testing::formatFailureText;
using zelvo::testing::olderLineOptions;

namespace {

// Byte i is 7·i + 3 modulo 256, e.g. 3, 10, 17; since 7 is odd, the 256 bytes of any block all
// differ, so a misplaced byte changes the cipher text.
std::vector<uint8_t> program(size_t length) {
    std::vector<uint8_t> bin(length);
    for (size_t i = 0; i < length; ++i)
        bin[i] = uint8_t(i * 7 + 3);
    return bin;
}

// An empty store leaves the target's built-in key and IV in use.
FirmwarePackage build(const std::vector<uint8_t>& bin, const FirmwarePackageOptions& options,
                      const PreferencesStore& store = MemoryPreferencesStore()) {
    return buildFirmwarePackage(firmwarePackageRequest(bin, options, store));
}

// The package must be at least 256 bytes, the header size.
std::string headerText(const FirmwarePackage& package) {
    return std::string(package.bytes.begin(), package.bytes.begin() + 256);
}

// What the bootloader reads: bytes 1 to 249 split at the marks.
QStringList headerParts(const FirmwarePackage& package) {
    // Offset 1 skips the leading mark, so the first part is not empty; 249 bytes end before the
    // six zero bytes at offsets 250 to 255.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(package.bytes.data()) + 1, 249))
        .split(QLatin1Char('*'));
}

std::vector<uint8_t> hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(text);
    return {bytes.begin(), bytes.end()};
}

// One 256-byte block as the bootloader expects it, by OpenSSL's one-shot CBC call.
std::vector<uint8_t> referenceBlock(const uint8_t* plain, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& iv) {
    AES_KEY schedule;
    // A 256-bit key: the 64 hex digits give 32 bytes.
    AES_set_encrypt_key(key.data(), 256, &schedule);
    // AES_cbc_encrypt writes the last chaining value back into the IV, so a copy leaves the
    // caller's IV fresh for the next block.
    std::vector<uint8_t> ivCopy = iv;
    std::vector<uint8_t> out(256);
    // 256 bytes are 16 AES blocks, chained in CBC within this one block only.
    AES_cbc_encrypt(plain, out.data(), 256, &schedule, ivCopy.data(), AES_ENCRYPT);
    return out;
}

// The base target's key and IV when the preferences hold none; the key test also searches messages
// and log lines for them.
const char* kBaseKey = "7d2f9a41c6e08b35f1a4d7c29e60b853a1f4c8e27d9b0635e2c7a14f8b3d6091";
const char* kBaseIv = "3f8a1c6e9d2b5f704a1e8c3d6b9f2a57";

} // namespace

// A 1-byte program is filled to one block: 256 header bytes plus 256 body bytes make 512.
TEST(FirmwarePackage, OneByteProgramGivesOneFilledBlockBehindTheHeader) {
    const FirmwarePackage package = build({0x5A}, olderLineOptions());
    ASSERT_EQ(package.bytes.size(), 512u);

    std::vector<uint8_t> filled(256, 0xFF);
    filled[0] = 0x5A;
    // crcPadded covers the filled program, not the single byte; crcFile covers the whole package,
    // header included.
    EXPECT_EQ(package.crcPadded, crc32Ieee(filled));
    EXPECT_EQ(package.crcFile, crc32Ieee(package.bytes));
    EXPECT_EQ(package.options, olderLineOptions());

    // Each field starts with a mark and is padded with spaces to a fixed width: 20 bytes for most,
    // 30 for the date at 100, 40 for the last at 210.
    const std::string header = headerText(package);
    EXPECT_EQ(header.substr(0, 20), "*PLATFORM           ");
    EXPECT_EQ(header.substr(20, 20), "*Zelvo-r            ");
    EXPECT_EQ(header.substr(60, 20), "*Frimware_Base      ");
    EXPECT_EQ(header.substr(100, 30), "*05.03.2027 09:07:02          ");
    EXPECT_EQ(header.substr(130, 20), "*1                  ");
    // The address field is decimal: 134250496 is 0x08008000.
    EXPECT_EQ(header.substr(170, 20), "*134250496          ");
    EXPECT_EQ(header.substr(210, 40), std::string("*1") + std::string(33, ' ') + "*" + std::string(4, ' '));
    EXPECT_EQ(header.substr(250, 6), std::string(6, '\0'));

    // Parts come in header order; the twelfth is the padding after the last mark, empty once
    // trimmed.
    QStringList parts = headerParts(package);
    for (QString& part : parts)
        part = part.trimmed();
    EXPECT_EQ(parts,
              (QStringList{"PLATFORM", "Zelvo-r", "r2", "Frimware_Base", "1.000", "05.03.2027 09:07:02", "1",
                           QString::number(package.crcPadded), "134250496", "2", "1", ""}));
}

TEST(FirmwarePackage, BodyIsEachBlockEncipheredOnItsOwnWithTheTargetsKey) {
    // Blocks 0 and 2 are equal; the last is partly filled. A chain carried
    // across blocks would make the second copy differ.
    std::vector<uint8_t> bin = program(3 * 256 + 10);
    // Copying block 0 over block 2 makes those two program blocks equal.
    std::copy(bin.begin(), bin.begin() + 256, bin.begin() + 512);
    const FirmwarePackage package = build(bin, olderLineOptions());
    // 778 bytes take 4 blocks, the last holding 10 program bytes and 246 fill bytes.
    ASSERT_EQ(package.bytes.size(), 256u + 4 * 256);

    std::vector<uint8_t> filled = bin;
    filled.resize(4 * 256, 0xFF);
    // Every block is compared with a reference started from the same key and IV, so the equal
    // blocks 0 and 2 must also be equal enciphered.
    for (size_t k = 0; k < 4; ++k) {
        const std::vector<uint8_t> expected =
            referenceBlock(filled.data() + 256 * k, hex(kBaseKey), hex(kBaseIv));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), package.bytes.begin() + 256 + 256 * k))
            << "block " << k;
    }
    // Part 6 holds the program length.
    EXPECT_EQ(headerParts(package)[6].trimmed(), "778") << "the length before the fill";

    // A program of whole blocks is not filled, and the sound card has a key
    // of its own.
    FirmwarePackageOptions sound = olderLineOptions();
    sound.target = FirmwareTarget::zelvoRSound;
    const std::vector<uint8_t> whole = program(512);
    const FirmwarePackage soundPackage = build(whole, sound);
    ASSERT_EQ(soundPackage.bytes.size(), 256u + 512);
    // 512 bytes are exactly 2 blocks, so crcPadded equals the CRC of the program itself.
    EXPECT_EQ(soundPackage.crcPadded, crc32Ieee(whole));
    // The field at 60 names the target.
    EXPECT_EQ(headerText(soundPackage).substr(60, 20), "*Frimware_SoundCard ");
    const std::vector<uint8_t> expected =
        referenceBlock(whole.data(), hex("c4a81f6e2d97b03a5e1c8f4a7b2d6093e8f1a5c7d2b4096e3a7f1c5d8e2b4a60"),
                       hex("e5b2d8f1a4c7e03b6d9f2a5c8e1b4d70"));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), soundPackage.bytes.begin() + 256));
}

TEST(FirmwarePackage, SameRequestGivesTheSameBytes) {
    // 70000 bytes span 274 blocks; four sectors give the erase area room for them where one would
    // not.
    const std::vector<uint8_t> bin = program(70'000);
    FirmwarePackageOptions options = olderLineOptions();
    options.sectorCount = 4;
    const FirmwarePackage first = build(bin, options);
    const FirmwarePackage second = build(bin, options);
    // Equal bytes show that nothing random or time-based enters the package; the date comes from
    // the options.
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(first.crcFile, second.crcFile);
}

// Cases test each limit on both sides and that the first failing check decides the text: size
// comes before everything, and revision before version.
TEST(FirmwarePackage, ValidationRefusesWithTheFirstFailingChecksText) {
    const QString size = "Размер BIN должен быть от 1 байта до 1 МБ.";
    const QString revision = "Ревизия: используйте 1…19 символов ASCII без звёздочки.";
    const QString version = "Версия: используйте 1…19 символов ASCII без звёздочки.";
    const QString date = "Дата: используйте 1…29 символов ASCII без звёздочки.";
    const QString address = "Адрес должен быть в диапазоне 0x08008000…0x080FFF00 и кратен 256.";
    const QString sectors = "Проверьте секторы: начало 2…11, количество 1…10, последний не выше 11.";
    const QString area =
        "Адрес программы должен совпадать с началом стираемого сектора, а область стирания — вмещать BIN.";
    struct Case {
        const char* what;
        std::function<void(FirmwarePackageOptions&)> change;
        size_t binLength;
        QString expected;
    };
    const auto none = [](FirmwarePackageOptions&) {};
    // 0x100000 bytes is exactly 1 MiB and passes the size check, but ten sectors from the default
    // start still cannot hold it, so the area text follows.
    const std::vector<Case> cases = {
        {"accepted as it stands", none, 100, "accepted"},
        {"empty program", none, 0, size},
        {"1 MiB", [](auto& o) { o.sectorCount = 10; }, 0x100000, area},
        {"over 1 MiB before anything else", [](auto& o) { o.revision = ""; }, 0x100001, size},
        {"revision of 19", [](auto& o) { o.revision = QString(19, 'r'); }, 100, "accepted"},
        {"revision of 20", [](auto& o) { o.revision = QString(20, 'r'); }, 100, revision},
        {"revision blank", [](auto& o) { o.revision = "   "; }, 100, revision},
        {"revision with a mark", [](auto& o) { o.revision = "r*2"; }, 100, revision},
        {"revision with a Cyrillic letter", [](auto& o) { o.revision = "р2"; }, 100, revision},
        {"revision with a tab", [](auto& o) { o.revision = "r\t2"; }, 100, revision},
        {"revision before version",
         [](auto& o) {
             o.revision = "";
             o.version = "";
         },
         100, revision},
        {"version of 20", [](auto& o) { o.version = QString(20, '1'); }, 100, version},
        {"date of 29", [](auto& o) { o.date = QString(29, '1'); }, 100, "accepted"},
        {"date of 30", [](auto& o) { o.date = QString(30, '1'); }, 100, date},
        {"address not a multiple of 256", [](auto& o) { o.address = 0x08008080; }, 100, address},
        {"address below the program area", [](auto& o) { o.address = 0x08007F00; }, 100, address},
        {"address past the flash", [](auto& o) { o.address = 0x08100000; }, 100, address},
        {"first sector 0", [](auto& o) { o.firstSector = 0; }, 100, sectors},
        {"no sectors", [](auto& o) { o.sectorCount = 0; }, 100, sectors},
        {"sector 11 and one",
         [](auto& o) {
             // Sector 11 is the last allowed, so one sector from it is accepted and two go past
             // it; 0x080E0000 is where that sector starts.
             o.firstSector = 11;
             o.sectorCount = 1;
             o.address = 0x080E0000;
         },
         100, "accepted"},
        {"sector 11 and two",
         [](auto& o) {
             o.firstSector = 11;
             o.sectorCount = 2;
             o.address = 0x080E0000;
         },
         100, sectors},
        {"sector 2 holds 16,384 bytes", none, 16384, "accepted"},
        {"sector 2 refuses one byte more", none, 16385, area},
        {"address not at the erased sector", [](auto& o) { o.address = 0x08008100; }, 100, area},
        {"the newer model skips address and sectors",
         [](auto& o) {
             // The newer model accepts an address and first sector of 0 because those checks are
             // skipped, yet its texts are still checked.
             o.target = FirmwareTarget::zelvoQ40;
             o.address = 0;
             o.firstSector = 0;
         },
         100, "accepted"},
        {"the newer model's texts are checked",
         [](auto& o) {
             o.target = FirmwareTarget::zelvoQ40;
             o.date = "*";
         },
         100, date},
    };
    for (const Case& c : cases) {
        FirmwarePackageOptions options = olderLineOptions();
        c.change(options);
        // formatFailureText gives accepted when validate throws nothing, otherwise the failure's
        // text.
        EXPECT_EQ(formatFailureText([&] { options.validate(c.binLength); }), c.expected) << c.what;
    }
}

TEST(FirmwarePackage, BuilderValidatesFirstAndARevisionOfNineteenFillsItsField) {
    FirmwarePackageOptions options = olderLineOptions();
    options.revision = QString(19, 'r');
    // Nineteen characters fill offsets 41 to 59, so the next field's mark at 60 follows directly.
    EXPECT_EQ(headerText(build(program(10), options)).substr(40, 21), "*" + std::string(19, 'r') + "*");
    options.revision += 'r';
    // buildFirmwarePackage runs the same validation, so 20 characters, and 16385 bytes in one
    // sector, throw.
    EXPECT_THROW(build(program(10), options), FirmwareFailure);
    EXPECT_THROW(build(program(16385), olderLineOptions()), FirmwareFailure);
}

TEST(FirmwarePackage, NewerModelGetsItsOwnPackageWhenTheVersionsAgree) {
    const std::vector<uint8_t> bin = zelvo::testing::q40Bin(1000, 6012);
    FirmwarePackageOptions options = olderLineOptions();
    options.target = FirmwareTarget::zelvoQ40;
    // The version given must equal the one the program carries, written exactly.
    options.version = "6.012";
    // Without a DSP image in the request: the program only.
    const FirmwarePackage package = build(bin, options);
    // Without an EEPROM image the package is the program-only form and has no EEPROM CRC.
    EXPECT_EQ(package.bytes, zelvo::testing::q40ProgramOnlyPackage(bin));
    EXPECT_FALSE(package.q40EepromCrc);
    EXPECT_EQ(package.crcPadded, crc32Ieee(bin));
    EXPECT_EQ(package.crcFile, crc32Ieee(package.bytes));
    // With one, the package carries it.
    FirmwarePackageRequest request{bin, options, {}, zelvo::testing::standInEeprom()};
    const FirmwarePackage full = buildFirmwarePackage(request);
    EXPECT_EQ(full.bytes, zelvo::testing::q40FullPackage(bin).bytes());
    // The EEPROM CRC is taken from the image in the request.
    EXPECT_EQ(full.q40EepromCrc, request.eeprom->crc);

    struct Case {
        const char* version;
        std::vector<uint8_t> bin;
        QString expected;
    };
    const QString otherVersion = "Версия BIN: 6.012. Укажите её при подготовке пакета.";
    // A trailing digit or a leading space is not the same version, so the text is compared as
    // written; the third case is refused for its size on this model.
    const std::vector<Case> cases = {
        {"6.0120", bin, otherVersion},
        {" 6.012", bin, otherVersion},
        {"6.012", zelvo::testing::q40Bin(543), "Нужна программа Q40 размером до 224 КБ."},
    };
    for (const Case& c : cases) {
        options.version = c.version;
        EXPECT_EQ(formatFailureText([&] { build(c.bin, options); }), c.expected) << c.version;
    }
}

namespace {

// Qt may call the handler from any thread, so appends are locked; while logLines is null, messages
// are dropped.
std::mutex logMutex;
QStringList* logLines = nullptr;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(logMutex);
    if (logLines)
        logLines->append(message);
}

} // namespace

TEST(FirmwareKeys, ComeFromThePreferencesAndStayOutOfLogsAndMessages) {
    QStringList lines;
    logLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);

    MemoryPreferencesStore store;
    const std::vector<uint8_t> bin = program(300);
    const FirmwarePackage shipped = build(bin, olderLineOptions(), store);

    const char* otherKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    const char* otherIv = "0f0e0d0c0b0a09080706050403020100";
    store.setString(legacyFirmwareKeyEntry(FirmwareTarget::zelvoRBase), otherKey);
    store.setString(legacyFirmwareIvEntry(FirmwareTarget::zelvoRBase), otherIv);
    // Only the preferences change, so the header stays byte for byte the same while the body
    // follows the new key and IV.
    const FirmwarePackage changed = build(bin, olderLineOptions(), store);
    EXPECT_EQ(std::vector<uint8_t>(changed.bytes.begin(), changed.bytes.begin() + 256),
              std::vector<uint8_t>(shipped.bytes.begin(), shipped.bytes.begin() + 256));
    std::vector<uint8_t> filled = bin;
    filled.resize(512, 0xFF);
    const std::vector<uint8_t> expected = referenceBlock(filled.data(), hex(otherKey), hex(otherIv));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), changed.bytes.begin() + 256));
    EXPECT_NE(changed.bytes, shipped.bytes);

    // A damaged entry is named, its value is not.
    const std::string damaged = std::string(otherKey).substr(0, 62) + "zz";
    store.setString(legacyFirmwareKeyEntry(FirmwareTarget::zelvoRBase), damaged);
    const QString message = formatFailureText([&] { build(bin, olderLineOptions(), store); });
    // The text names the preference entry and the rule, not the entry's value.
    EXPECT_EQ(message,
              "Настройка firmware.zelvoRBase.key повреждена: нужна строка из 64 шестнадцатеричных цифр.");

    // The previous handler is restored and logLines cleared before the checks, so the checks' own
    // failure output does not enter lines.
    qInstallMessageHandler(previous);
    logLines = nullptr;
    // The search ignores case because hex digits may be printed in either case.
    for (const QString& secret : {QString(kBaseKey), QString(kBaseIv), QString(otherKey), QString(otherIv),
                                  QString::fromStdString(damaged)}) {
        EXPECT_FALSE(message.contains(secret, Qt::CaseInsensitive));
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    }
}
