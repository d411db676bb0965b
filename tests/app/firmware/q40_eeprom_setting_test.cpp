// The DSP image a bare program is packed with: the file named in the settings,
// read and checked each time a BIN is picked, or none at all.
#include "app/firmware/q40_eeprom_setting.h"

#include "tests/app/pages/top_bar/update/q40_update_fixture.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::q40Bin;
using zelvo::testing::q40FileBytes;
using zelvo::testing::q40ProgramOnlyPackage;
using zelvo::testing::waitFor;
using zelvo::testing::writeTestFile;

namespace {

class Q40EepromSettingTest : public zelvo::testing::Q40UpdateFixture {
protected:
    // Names `bytes`, written to a file, as the DSP image; gives its path.
    std::string nameImage(const std::vector<uint8_t>& bytes,
                          const QString& name = QStringLiteral("dsp.bin")) {
        const QString path = dir.filePath(name);
        writeTestFile(path, q40FileBytes(bytes));
        preferences->setString(kQ40EepromImagePreference, path.toStdString());
        return path.toStdString();
    }
    std::string refusal(const std::string& path, const std::string& why) {
        return "FormatException: Образ EEPROM DSP \"" + path +
               "\" из настройки firmware.q40EepromImageFile не принят: " + why;
    }

    const std::vector<uint8_t> bin = q40Bin(3000, 6012);
    const std::vector<uint8_t> image = sim::standInEepromImage().image;
};

} // namespace

// Nothing named: a BIN becomes a program-only package, installed by the
// running program without the switch into the bootloader; the platform keeps
// its DSP image.
TEST_F(Q40EepromSettingTest, WithoutAnImageABinInstallsTheProgramOnly) {
    connectByHand();
    pick(bin, QStringLiteral("app.bin"));
    EXPECT_EQ(now().message, kQ40ProgramOnly);
    ASSERT_TRUE(now().package);
    EXPECT_EQ(now().package->eepromSize(), 0u);
    EXPECT_EQ(now().package->bytes(), q40ProgramOnlyPackage(bin));
    EXPECT_FALSE(q40EepromNote(appRef.read(q40EepromSourceProvider)).refused);

    onPlatform([](sim::SimQ40Update& p) { p.frames.clear(); });
    controller().install();
    ASSERT_TRUE(waitFor([&] { return now().committed || idle(); }, 120s));
    EXPECT_EQ(sent(Q40Command::enterBootloader), 0u);
    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_TRUE(now().success) << now().message;
}

// A named image is packed with the BIN; a file that cannot be read, is not a
// whole EEPROM or breaks its boot chain's sum is refused in words that name
// the setting, and the package picked before stays.
TEST_F(Q40EepromSettingTest, TheNamedImageIsPackedOrRefusedWithTheSettingsName) {
    nameImage(image);
    pick(bin, QStringLiteral("app.bin"));
    EXPECT_EQ(now().message, kQ40WithEeprom);
    ASSERT_TRUE(now().package);
    EXPECT_EQ(now().package->eepromSize(), kQ40EepromSize);
    EXPECT_EQ(now().package->eepromCrc(), q40Crc(image));
    const Q40FirmwarePackage good = *now().package;

    std::vector<uint8_t> wrongSum = image;
    wrongSum[24] ^= 1; // a word of the first block, under the chain's sum
    const std::vector<uint8_t> shorter(image.begin(), image.begin() + 1000);
    struct Case {
        const char* name;
        std::function<std::string()> setUp; // gives the message expected
    };
    const Case cases[] = {
        {"missing",
         [&] {
             const std::string missing = dir.filePath(QStringLiteral("нет.bin")).toStdString();
             preferences->setString(kQ40EepromImagePreference, missing);
             return "FormatException: Не удалось прочитать образ EEPROM DSP \"" + missing +
                    "\" из настройки firmware.q40EepromImageFile.";
         }},
        {"not a whole EEPROM",
         [&] { return refusal(nameImage(shorter), "Нужна полная EEPROM 25AA1024, 128 КБ."); }},
        {"the chain's sum",
         [&] { return refusal(nameImage(wrongSum), "Ошибка контрольной суммы selfboot."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.setUp();
        pick(bin, QStringLiteral("app.bin"));
        EXPECT_EQ(now().message, expected);
        EXPECT_TRUE(now().error);
        const Q40EepromNote note = q40EepromNote(appRef.read(q40EepromSourceProvider));
        EXPECT_TRUE(note.refused);
        EXPECT_NE(note.text.find("firmware.q40EepromImageFile"), std::string::npos) << note.text;
        ASSERT_TRUE(now().package);
        EXPECT_EQ(now().package->bytes(), good.bytes());
        // The way back: the good file again.
        nameImage(image);
        pick(bin, QStringLiteral("app.bin"));
        EXPECT_EQ(now().message, kQ40WithEeprom);
    }
    // A picked package is no BIN: it keeps its own image, whatever the setting.
    nameImage(shorter);
    pick(q40ProgramOnlyPackage(bin));
    EXPECT_EQ(now().message, kQ40ProgramOnly);
}

// The file is read anew at every use: changed after it was named, it is
// checked as it is now, and a new image is the one packed.
TEST_F(Q40EepromSettingTest, AFileChangedAfterItWasNamedIsCheckedAgainAtUse) {
    const std::string path = nameImage(image);
    const Q40EepromNote before = q40EepromNote(appRef.read(q40EepromSourceProvider));
    EXPECT_NE(before.text.find("dsp.bin · 128 КБ · " + q40EepromCrcText(q40Crc(image))), std::string::npos)
        << before.text;

    std::vector<uint8_t> damaged = image;
    damaged[0] = 0x55;
    writeTestFile(QString::fromStdString(path), q40FileBytes(damaged));
    pick(bin, QStringLiteral("app.bin"));
    EXPECT_EQ(now().message, refusal(path, "Некорректный selfboot-образ EEPROM."));
    EXPECT_FALSE(now().package);

    // Another valid image: the sum left out (0 means none).
    std::vector<uint8_t> another = image;
    const size_t sumAt = [&] {
        size_t at = 16;
        for (;;) {
            const uint16_t flags = qFromBigEndian<uint16_t>(another.data() + at);
            at += 8 + 4 * size_t{qFromBigEndian<uint16_t>(another.data() + at + 4)};
            if (flags & 0x8000)
                return at;
        }
    }();
    qToBigEndian<uint64_t>(0, another.data() + sumAt);
    ASSERT_NE(q40Crc(another), q40Crc(image));
    writeTestFile(QString::fromStdString(path), q40FileBytes(another));
    pick(bin, QStringLiteral("app.bin"));
    ASSERT_TRUE(now().package) << now().message;
    EXPECT_EQ(now().package->eepromCrc(), q40Crc(another));
}
