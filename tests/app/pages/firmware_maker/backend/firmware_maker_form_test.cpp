/*
 * Tests the pure rules behind the firmware packaging form: how a number field parses, how long a
 * text field may be, how the output file name is built, and which source file is let through. Each
 * case feeds literal input and compares one of three things: the returned value, the optional
 * message shown under a field, or the text `formatFailureText` reports for a call that throws.
 * From the accepted cases, `formatFailureText` gives "accepted" when nothing throws.
 */
#include "app/pages/firmware_maker/backend/firmware_maker_form.h"
#include "tests/support/firmware_packaging.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelvo;
using zelvo::testing::formatFailureText;

// A number is accepted either as hex after an `0x` or `0X` prefix, with digits in any case, or as
// a decimal with an optional sign. Spaces around it are trimmed first, as " 5 " shows.
TEST(FirmwareMakerNumber, HexWithItsPrefixInAnyCaseAndSignedDecimalsOnly) {
    const std::pair<const char*, int64_t> accepted[] = {
        {"0x08020000", 0x08020000},
        {"0X8020000", 0x08020000},
        {"0xabCD", 0xABCD},
        {" 5 ", 5},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
    };
    // The input text is streamed after each expectation, so a failing case names itself.
    for (const auto& [text, value] : accepted)
        EXPECT_EQ(firmwareMakerNumber(QString::fromLatin1(text)), value) << text;
    // Refused inputs include a bare prefix, a sign after the prefix, trailing letters, inner
    // spaces, a non-hex digit, a hex suffix instead of a prefix, and a value beyond the int64_t
    // range. Each must both throw and give the short field message.
    for (const char* text :
         {"abc", "", "0x", "0x-5", "12a", "1 2", "0x1G", "08020000h", "99999999999999999999"}) {
        EXPECT_EQ(formatFailureText([&] { firmwareMakerNumber(QString::fromLatin1(text)); }),
                  "Введите целое число; для HEX используйте префикс 0x.")
            << text;
        EXPECT_EQ(firmwareMakerNumberError(QString::fromLatin1(text)), "Целое число или 0xHEX") << text;
    }
    // A valid value gives no field message at all, not an empty one.
    EXPECT_EQ(firmwareMakerNumberError(QStringLiteral("0x10")), std::nullopt);
}

TEST(FirmwareMakerTextField, OneToItsLimitOfPrintableAsciiWithoutAsteriskAfterTrimming) {
    const QString nineteen = QStringLiteral("1234567890123456789");
    // Nineteen characters against a limit of 19 is exactly at the bound and passes.
    EXPECT_EQ(firmwareMakerTextError(nineteen, 19), std::nullopt);
    // Trimming comes before counting, so padding the nineteen characters with spaces still passes.
    EXPECT_EQ(firmwareMakerTextError(QStringLiteral("  ") + nineteen + QStringLiteral(" "), 19),
              std::nullopt);
    // The space inside the text and punctuation such as `~` count as printable ASCII.
    EXPECT_EQ(firmwareMakerTextError(QStringLiteral("~ !)+"), 19), std::nullopt);
    // Refused cases: one character over the limit, an asterisk, non-ASCII letters, spaces only
    // (nothing left after trimming), and a tab, which is not printable.
    for (const QString& refused : {nineteen + QStringLiteral("0"), QStringLiteral("1.0*"),
                                   QStringLiteral("версия"), QStringLiteral("   "), QStringLiteral("a\tb")})
        EXPECT_EQ(firmwareMakerTextError(refused, 19), "1…19 символов ASCII без *") << refused.toStdString();
    // The limit is a parameter and shows in the message, so 30 characters against 29 fail with 29
    // in the text.
    EXPECT_EQ(firmwareMakerTextError(QString(30, u'1'), 29), "1…29 символов ASCII без *");
}

// The name is the source name without its last extension, then `_`, the version, `_`, and the date
// text up to its first space, then `.zfw`. So "board.r2.bin" keeps "board.r2", and a version like
// "1.100" is kept as typed. A `:` or `/` becomes `_`, as in "v:1" giving "v_1". A name without a
// dot is kept whole, and "dots." keeps its trailing dot.
TEST(FirmwareMakerFileName, SourceWithoutItsLastExtensionVersionAndDayWithForbiddenCharactersReplaced) {
    const struct {
        const char* source;
        const char* version;
        const char* date;
        const char* name;
    } cases[] = {
        {"board.r2.bin", "1.000", "05.03.2027 09:07:02", "board.r2_1.000_05.03.2027.zfw"},
        {"board.r2.bin", "1.100", "05.03.2027 09:07:02", "board.r2_1.100_05.03.2027.zfw"},
        {"firmware", "2.0", "05.03.2027", "firmware_2.0_05.03.2027.zfw"},
        {"main.BINARY", "v:1", "05/03/2027 09:07", "main_v_1_05_03_2027.zfw"},
        {"dots.", "1", "d", "dots._1_d.zfw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggestedFirmwareFileName(QString::fromLatin1(c.source), QString::fromLatin1(c.version),
                                            QString::fromLatin1(c.date)),
                  QString::fromLatin1(c.name))
            << c.source;
}

// Both bounds are inclusive: 1 byte and 1'048'576 bytes pass. The extension is matched without
// regard to case, and only the last one counts, so ".bin.zip" is refused.
TEST(FirmwareMakerSource, BinOrBinaryInAnyCaseFromOneByteToOneMebibyte) {
    // Builds a source of `size` bytes of 0xAB under `name` and returns the failure text of
    // `checkFirmwareSource`.
    const auto check = [](const char* name, size_t size) {
        return formatFailureText([&] {
            checkFirmwareSource({QString::fromLatin1(name), std::vector<uint8_t>(size, 0xAB)});
        });
    };
    EXPECT_EQ(check("fw.BIN", 1), "accepted");
    EXPECT_EQ(check("fw.binary", 1'048'576), "accepted");
    EXPECT_EQ(check("fw.hex", 100), "Выберите исходную прошивку .bin или .binary.");
    EXPECT_EQ(check("fw.bin.zip", 100), "Выберите исходную прошивку .bin или .binary.");
    EXPECT_EQ(check("fw.bin", 0), "Размер BIN должен быть от 1 байта до 1 МБ.");
    EXPECT_EQ(check("fw.bin", 1'048'577), "Размер BIN должен быть от 1 байта до 1 МБ.");
}
