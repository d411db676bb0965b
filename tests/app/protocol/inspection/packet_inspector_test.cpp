/*
 * Table-driven tests cover inspectPacket's header grammar, PacketSnapshot::of copying a
 * CommandMsg, and text() showing control and malformed bytes. In the cases shown, a header is
 * section and command numbers separated by blanks. Leading blanks and zeros are accepted, while a
 * sign, a hex prefix or a value past 64 bits is rejected. Sections above 7 come out as partial
 * with the default note. Only sent messages gain an "Операция" field, and a "=" in a received
 * message is invalid. An operator after a blank is read as the first argument, not the command's.
 */
#include "app/protocol/inspection/packet_inspector.h"

#include "app/driver/command_msg.h"
#include "tests/app/protocol/inspection/inspection_cases.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {
// Expected title and summary whenever the header cannot be parsed.
const std::string kUnknownTitle = "Неизвестное сообщение";
const std::string kUnknownSummary = "Формат сообщения не описан.";
} // namespace

// The message grammar: what makes a header, and what every good header adds.
TEST(PacketInspector, HeaderGrammar) {
    // Unlike InspectionCase, a row lists every field, the inspector's own included, and has no
    // summary column.
    struct Case {
        std::string label;
        bool sent;
        std::string bytes;
        std::string title;
        PacketDecodeStatus status;
        std::vector<std::string> notes;
        std::vector<std::string> fields; // all of them, the inspector's own included
    };
    const std::vector<Case> cases = {
        {"empty message",
         false,
         "",
         kUnknownTitle,
         invalid,
         {"Отсутствует поле «Раздел».", "Неверный номер раздела."},
         {}},
        {"lone section", false, "0", kUnknownTitle, invalid, {"Отсутствует команда после раздела."}, {}},
        {"section and a blank",
         false,
         "0 ",
         kUnknownTitle,
         invalid,
         {"Отсутствует поле «Команда».", "Неверный номер команды."},
         {}},
        {"operator right after the section",
         true,
         "4=3",
         kUnknownTitle,
         invalid,
         {"Отсутствует команда после раздела."},
         {}},
        {"command word is only an operator",
         true,
         "4 =3",
         kUnknownTitle,
         invalid,
         {"Поле «Команда» не является ASCII-полем.", "Неверный номер команды."},
         {}},
        {"signed section", true, "+4 3", kUnknownTitle, invalid, {"Неверный номер раздела."}, {}},
        {"hexadecimal section", false, "0x4 3", kUnknownTitle, invalid, {"Неверный номер раздела."}, {}},
        {"section beyond 64 bits",
         false,
         "9223372036854775808 1",
         kUnknownTitle,
         invalid,
         {"Неверный номер раздела."},
         {}},
        {"non-ASCII byte in the command",
         false,
         "4 3\xC3\xA9",
         kUnknownTitle,
         invalid,
         {"Поле «Команда» не является ASCII-полем.", "Неверный номер команды."},
         {}},
        {"control byte in the section",
         false,
         "4\x01 3",
         kUnknownTitle,
         invalid,
         {"Поле «Раздел» не является ASCII-полем.", "Неверный номер раздела."},
         {}},
        {"leading zeros and blanks",
         true,
         " \t001  04",
         "Общие параметры → Все изменённые параметры",
         decoded,
         {},
         {"Раздел | 1 | Общие параметры", "Команда | 4 | Номер команды внутри раздела",
          "Операция | Без оператора | Команда или запрос данных"}},
        {"section above 7",
         false,
         "9 1",
         "Неизвестный раздел",
         partial,
         {kDefaultNote},
         {"Раздел | 9 | Неизвестный раздел", "Команда | 1 | Номер команды внутри раздела"}},
        {"largest section",
         false,
         "9223372036854775807 0",
         "Неизвестный раздел",
         partial,
         {kDefaultNote},
         {"Раздел | 9223372036854775807 | Неизвестный раздел", "Команда | 0 | Номер команды внутри раздела"}},
        {"gateway, sent request of a set",
         true,
         "2 0*",
         "Шлюз",
         partial,
         {kDefaultNote},
         {"Раздел | 2 | Шлюз", "Команда | 0 | Номер команды внутри раздела",
          "Операция | * | Запрос набора параметров"}},
        {"Bluetooth, sent with a reset",
         true,
         "5 3~",
         "Bluetooth",
         partial,
         {kDefaultNote},
         {"Раздел | 5 | Bluetooth", "Команда | 3 | Номер команды внутри раздела",
          "Операция | ~ | Сброс параметра"}},
        {"received reply written like a set",
         false,
         "1 2=5 7",
         "Общие параметры → Общие настройки",
         invalid,
         {"В принятом сообщении обнаружен оператор «=» исходящей команды."},
         {"Раздел | 1 | Общие параметры", "Команда | 2 | Номер команды внутри раздела",
          "Индекс настройки | 5 | Целое число", "Значение настройки | 7 | Целое число"}},
        {"operator after a blank belongs to the first argument",
         true,
         "1 8 =2 9",
         "Общие параметры → Журнал обмена",
         invalid,
         {"Поле «Индекс запроса»: ожидалось целое число в диапазоне 0……, получено «=2».",
          "После описанных полей осталось 2 байт. Их назначение не определено; см. исходные данные."},
         {"Раздел | 1 | Общие параметры", "Команда | 8 | Номер команды внутри раздела",
          "Операция | Без оператора | Команда или запрос данных",
          "Индекс запроса | =2 | Недопустимое значение"}},
        {"set operator",
         true,
         "1 2=5 -3",
         "Общие параметры → Общие настройки",
         decoded,
         {},
         {"Раздел | 1 | Общие параметры", "Команда | 2 | Номер команды внутри раздела",
          "Операция | = | Установка параметра", "Индекс настройки | 5 | Целое число",
          "Значение настройки | -3 | Целое число"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PacketDescription d = inspectPacket(c.sent ? sentPacket(c.bytes) : receivedPacket(c.bytes));
        // The single title is wrapped in a list so a mismatch prints as readable UTF-8.
        expectTexts({d.title}, {c.title}, "Titles");
        EXPECT_STREQ(statusName(d.status), statusName(c.status));
        expectTexts(d.notes, c.notes, "Notes");
        expectTexts(fieldLines(d.fields), c.fields, "Fields");
        // The summary is checked only for unparsed headers, where it is fixed. Decoded sections
        // are covered by title, notes and fields.
        if (c.title == kUnknownTitle) {
            EXPECT_EQ(d.summary, kUnknownSummary);
        }
    }
}

TEST(PacketInspector, SnapshotCopiesTheMessage) {
    // stringToCommandMsg with usbHid gives a sent message whose label is "Usb-Hid", as checked
    // below.
    CommandMsg sent = stringToCommandMsg("4 3=0 45", ExchangeInterface::usbHid);
    const PacketSnapshot out = PacketSnapshot::of(sent);
    EXPECT_TRUE(out.sent);
    EXPECT_EQ(out.interfaceLabel, "Usb-Hid");
    EXPECT_EQ(out.time, sent.time);
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "4 3=0 45");
    // The copy does not follow later changes of the message.
    sent.buffer.assign({'9'});
    // Still 8, the length of "4 3=0 45", after the source buffer became one byte.
    EXPECT_EQ(out.bytes.size(), 8u);

    // A text head followed by raw bytes, including the control byte 0x01, checks that received
    // bytes are copied as they are.
    const std::string frame = "3 0 0 " + raw({0x30, 0x23, 0x01});
    // byteToCommandMsg builds a received message, whose snapshot label is "---".
    const CommandMsg received =
        byteToCommandMsg(frame.size(), reinterpret_cast<const uint8_t*>(frame.data()));
    const PacketSnapshot in = PacketSnapshot::of(received);
    EXPECT_FALSE(in.sent);
    EXPECT_EQ(in.interfaceLabel, "---");
    EXPECT_EQ(in.bytes, std::vector<uint8_t>(frame.begin(), frame.end()));
}

// In text(), tab, newline, CR, the bytes 0x00–0x1F and 0x7F become lowercase \xNN, while a space
// stays. Trace of the mixed case: lone 0x80 becomes one U+FFFD, the valid pair C3 A9 is kept, and
// the cut three-byte lead E2 82 becomes one U+FFFD.
TEST(PacketInspector, SourceTextShowsControlAndBrokenBytes) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"4 3 0 30", "4 3 0 30"},
        {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
        {raw({0x00, 0x1F, 0x7F, 0x20}), "\\x00\\x1f\\x7f "},
        {"3 0 0 " + raw({0x30, 0x23, 0x01, 0x80, 0xC3, 0xA9, 0xE2, 0x82}),
         "3 0 0 0#\\x01\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD"},
        {"Радио", "Радио"},
    };
    // Each byte string is wrapped as a received snapshot and only its text() is compared.
    for (const auto& c : cases)
        EXPECT_EQ(receivedPacket(c.bytes).text(), c.text);
}
