/*
 * PacketReader's field readers are tested one call sequence at a time. The sequences cover
 * integer, number, text, bytes, separator, rest, finish and unknown. expectReads wraps each case's
 * bytes as a received snapshot, runs its reads and compares result()'s field lines, notes and
 * status. The cases fix which failures still add a field marked "Недопустимое значение" and which
 * add none. They also show that a problem note makes the status invalid even next to a leftover
 * note, while leftover or unknown notes alone give partial.
 */
#include "app/protocol/inspection/packet_reader.h"

#include "tests/app/protocol/inspection/inspection_cases.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

struct ReadCase {
    std::string label;
    std::string bytes;
    // Runs the reader calls under test against the fresh reader.
    std::function<void(PacketReader&)> reads;
    std::vector<std::string> fields;
    std::vector<std::string> notes;
    PacketDecodeStatus status;
};

void expectReads(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case reads a received snapshot.
        PacketReader reader(receivedPacket(c.bytes));
        c.reads(reader);
        const PacketDescription d = reader.result();
        expectTexts(fieldLines(d.fields), c.fields, "Fields");
        expectTexts(d.notes, c.notes, "Notes");
        EXPECT_STREQ(statusName(d.status), statusName(c.status));
    }
}

} // namespace

TEST(PacketReader, IntegerFields) {
    // Bounds are inclusive, 0 to 23: "24" fails, "+05" passes and is shown as written.
    const auto hours = [](PacketReader& r) { r.integer("Часы", 0, 23); };
    expectReads({
        {"sign and leading zero within range", "+05", hours, {"Часы | +05 | Целое число"}, {}, decoded},
        {"above the maximum",
         "24",
         hours,
         {"Часы | 24 | Недопустимое значение"},
         {"Поле «Часы»: ожидалось целое число в диапазоне 0…23, получено «24»."},
         invalid},
        {"minimum without maximum",
         "-1",
         [](PacketReader& r) { r.integer("Канал", 0); },
         {"Канал | -1 | Недопустимое значение"},
         {"Поле «Канал»: ожидалось целое число в диапазоне 0……, получено «-1»."},
         invalid},
        {"no bounds, not a number",
         "0x10",
         [](PacketReader& r) { r.integer("Код"); },
         {"Код | 0x10 | Недопустимое значение"},
         {"Поле «Код»: ожидалось целое число, получено «0x10»."},
         invalid},
        {"lowest 64-bit value",
         "-9223372036854775808",
         [](PacketReader& r) { r.integer("Код"); },
         {"Код | -9223372036854775808 | Целое число"},
         {},
         decoded},
        {"beyond 64 bits",
         "9223372036854775808",
         [](PacketReader& r) { r.integer("Код"); },
         {"Код | 9223372036854775808 | Недопустимое значение"},
         {"Поле «Код»: ожидалось целое число, получено «9223372036854775808»."},
         invalid},
        {"explained value",
         "1",
         [](PacketReader& r) { r.integer("Фаза", 0, 1, [](int64_t n) { return n ? "180°" : "0°"; }); },
         {"Фаза | 1 | 180°"},
         {},
         decoded},
        {"missing, then the next token",
         " 7",
         [](PacketReader& r) {
             // " 7": the leading blank is skipped and "7" goes to А, so Б finds nothing. Б adds
             // only a missing-field note and no field.
             r.integer("А");
             r.integer("Б");
         },
         {"А | 7 | Целое число"},
         {"Отсутствует поле «Б»."},
         invalid},
        {"bad token is consumed",
         "x 7",
         [](PacketReader& r) {
             // The bad token "x" is consumed as А's invalid field, so Б goes on to read "7".
             r.integer("А");
             r.integer("Б");
         },
         {"А | x | Недопустимое значение", "Б | 7 | Целое число"},
         {"Поле «А»: ожидалось целое число, получено «x»."},
         invalid},
        {"not ASCII adds no field",
         "Б",
         [](PacketReader& r) { r.integer("А"); },
         {},
         {"Поле «А» не является ASCII-полем."},
         invalid},
    });
}

TEST(PacketReader, NumberFields) {
    // Gain is bounded to -12…12 with unit "дБ". Q has only a minimum and no unit, so its lines end
    // in an empty meaning after "| ".
    const auto gain = [](PacketReader& r) { r.number("Гейн", -12.0, 12.0, "дБ"); };
    const auto q = [](PacketReader& r) { r.number("Q", 0.0); };
    expectReads({
        {"plain", "-3.50", gain, {"Гейн | -3.50 | дБ"}, {}, decoded},
        {"fraction alone and exponent",
         ".5 5. 1.2e1 1E-999",
         [&](PacketReader& r) {
             // ".5", "5." and "1.2e1" pass, and so does the tiny "1E-999", while "1e999" fails
             // below like nan and inf.
             for (int i = 0; i < 4; ++i)
                 q(r);
         },
         {"Q | .5 | ", "Q | 5. | ", "Q | 1.2e1 | ", "Q | 1E-999 | "},
         {},
         decoded},
        {"decimal comma",
         "1,5",
         gain,
         {"Гейн | 1,5 | Недопустимое значение"},
         {"Поле «Гейн»: неверное числовое значение «1,5» (дБ)."},
         invalid},
        {"above the maximum",
         "12.01",
         gain,
         {"Гейн | 12.01 | Недопустимое значение"},
         {"Поле «Гейн»: неверное числовое значение «12.01» (дБ)."},
         invalid},
        {"not finite, no unit",
         "nan inf 1e999",
         [&](PacketReader& r) {
             for (int i = 0; i < 3; ++i)
                 q(r);
         },
         {"Q | nan | Недопустимое значение", "Q | inf | Недопустимое значение",
          "Q | 1e999 | Недопустимое значение"},
         {"Поле «Q»: неверное числовое значение «nan».", "Поле «Q»: неверное числовое значение «inf».",
          "Поле «Q»: неверное числовое значение «1e999»."},
         invalid},
        {"broken forms",
         "1e . -",
         [&](PacketReader& r) {
             // Tokens with no digits, or an exponent with no digits, are kept as invalid fields
             // with their own notes.
             for (int i = 0; i < 3; ++i)
                 q(r);
         },
         {"Q | 1e | Недопустимое значение", "Q | . | Недопустимое значение", "Q | - | Недопустимое значение"},
         {"Поле «Q»: неверное числовое значение «1e».", "Поле «Q»: неверное числовое значение «.».",
          "Поле «Q»: неверное числовое значение «-»."},
         invalid},
    });
}

// text(n, name, max) limits characters, not bytes: 16 bytes of eight Cyrillic letters fit a max of
// 8, but "Радио-Рок" (17 bytes, 9 characters) exceeds it and is still shown. A NUL gives the same
// note and keeps the field. Malformed or cut UTF-8 adds a note and no field.
TEST(PacketReader, CountedBytesAndTexts) {
    const std::string cut = raw({0xD0, 0xA0, 0xD0}); // "Р" and half of the next letter
    // Lengths larger than what is left, or negative, add a note quoting both numbers and no field.
    // separator() needs exactly one space, so a tab or the end fails. rest() skips leading blanks
    // but keeps inner and trailing ones: "  My  name " yields 9 bytes.
    expectReads({
        {"text with its byte count",
         "Radio",
         [](PacketReader& r) { r.text(5, "Название", 8); },
         {"Название | Radio | 5 байт UTF-8"},
         {},
         decoded},
        {"empty text",
         "",
         [](PacketReader& r) { r.text(0, "Название"); },
         {"Название | — | 0 байт UTF-8"},
         {},
         decoded},
        {"text ends inside a character",
         cut,
         [&](PacketReader& r) { r.text(3, "Название"); },
         {},
         {"Поле «Название» содержит некорректный UTF-8 или обрезанный символ."},
         invalid},
        {"overlong form",
         raw({0xC0, 0xAF}),
         [](PacketReader& r) { r.text(2, "Название"); },
         {},
         {"Поле «Название» содержит некорректный UTF-8 или обрезанный символ."},
         invalid},
        {"encoded surrogate",
         raw({0xED, 0xA0, 0x80}),
         [](PacketReader& r) { r.text(3, "Название"); },
         {},
         {"Поле «Название» содержит некорректный UTF-8 или обрезанный символ."},
         invalid},
        {"too many characters, still shown",
         "Радио-Рок",
         [](PacketReader& r) { r.text(17, "Название", 8); },
         {"Название | Радио-Рок | 17 байт UTF-8"},
         {"Поле «Название»: нулевой символ или превышена допустимая длина текста."},
         invalid},
        {"eight Cyrillic letters fit",
         "Радиорок",
         [](PacketReader& r) { r.text(16, "Название", 8); },
         {"Название | Радиорок | 16 байт UTF-8"},
         {},
         decoded},
        {"NUL character",
         std::string("A\0B", 3),
         [](PacketReader& r) { r.text(3, "Название"); },
         {"Название | A" + std::string(1, '\0') + "B | 3 байт UTF-8"},
         {"Поле «Название»: нулевой символ или превышена допустимая длина текста."},
         invalid},
        {"more bytes than left",
         "abc",
         [](PacketReader& r) { r.bytes(4, "ID"); },
         {},
         {"Поле «ID»: требуется 4 байт, осталось 3."},
         invalid},
        {"negative length",
         "abc",
         [](PacketReader& r) { r.text(-1, "Название"); },
         {},
         {"Поле «Название»: требуется -1 байт, осталось 3."},
         invalid},
        {"separator is one space, not a tab",
         "\tx",
         [](PacketReader& r) { r.separator(); },
         {},
         {"Отсутствует пробел перед полезными данными."},
         invalid},
        {"separator at the end",
         "",
         [](PacketReader& r) { r.separator(); },
         {},
         {"Отсутствует пробел перед полезными данными."},
         invalid},
        {"rest keeps inner blanks",
         "  My  name ",
         [](PacketReader& r) { r.rest("Имя"); },
         {"Имя | My  name  | 9 байт UTF-8"},
         {},
         decoded},
        {"rest with nothing left",
         "  ",
         [](PacketReader& r) { r.rest("Имя"); },
         {},
         {"Отсутствует поле «Имя»."},
         invalid},
    });
}

// finish() counts what is left from the current position, blanks included. After "7" in "7  xy",
// the four bytes "  xy" remain. Trailing blanks, tabs, CR or LF alone add no note.
TEST(PacketReader, FinishCountsFromThePosition) {
    const auto oneThenFinish = [](PacketReader& r) {
        r.integer("А");
        r.finish();
    };
    expectReads({
        {"blanks alone", "7 \t\r\n", oneThenFinish, {"А | 7 | Целое число"}, {}, decoded},
        {"leftover with the blank before it",
         "7  xy",
         oneThenFinish,
         {"А | 7 | Целое число"},
         {"После описанных полей осталось 4 байт. Их назначение не определено; см. исходные данные."},
         partial},
        {"a problem outweighs a gap",
         "x y",
         oneThenFinish,
         {"А | x | Недопустимое значение"},
         {"Поле «А»: ожидалось целое число, получено «x».",
          "После описанных полей осталось 2 байт. Их назначение не определено; см. исходные данные."},
         invalid},
        {"default and own gap notes",
         "",
         [](PacketReader& r) {
             // Without an argument unknown() adds kDefaultNote, and with one it adds that text.
             // Either way the status is partial.
             r.unknown();
             r.unknown("Своя заметка.");
         },
         {},
         {std::string(kDefaultNote), "Своя заметка."},
         partial},
    });
}
