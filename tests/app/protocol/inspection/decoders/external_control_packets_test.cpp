/*
 * Checks how the inspection decodes external-control messages in section 6. Command 3 is decoded
 * field by field, with labels, values and range checks, and command 4 gives two fields plus a note
 * on leftover bytes. The test also checks each command's title and summary. Each case gives a
 * name, whether the message was sent, its text, the expected title, summary, verdict, notes and
 * decoded lines, and expectInspection checks them against the decoder.
 */
#include "tests/app/protocol/inspection/inspection_cases.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace zelvo;
using namespace zelvo::testing;

namespace {
// Expected titles: the section's name, an arrow, then the command's name.
const std::string kConfigured = "Внешнее управление → Настроенная кнопка";
const std::string kNew = "Внешнее управление → Новая кнопка";

// A configured button's report with the values 1 to 15, so that a label put
// on the wrong value shows as well as a wrong label.
const std::string kConfiguredReport = "6 3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
// One line per field as label, value and type, with the values 1 to 15 in report order.
const Lines kConfiguredLines = {
    "Вход / канал | 1 | Целое число",
    "ID кнопки · АЦП | 2 | Целое число",
    "Допуск АЦП | 3 | Целое число",
    "Клик · действие 1 | 4 | Целое число",
    "Удержание · действие 1 | 5 | Целое число",
    "Двойной клик · действие 1 | 6 | Целое число",
    "Время удержания | 7 | Целое число",
    "Время двойного клика | 8 | Целое число",
    "Клик · действие 2 | 9 | Целое число",
    "Удержание · действие 2 | 10 | Целое число",
    "Двойной клик · действие 2 | 11 | Целое число",
    "Параметр 1 | 12 | Целое число",
    "Параметр 2 | 13 | Целое число",
    "Параметр 3 | 14 | Целое число",
    "Параметр 4 | 15 | Целое число",
};
} // namespace

TEST(ExternalControlPackets, Table) {
    // The truncated case cuts the report at its last space, dropping the 15, and expects every
    // line but the last plus a note on the missing field. 4096 is one past the 0…4095 range. In "6
    // 4 2 4095 7 8" the leftover " 7 8" is four characters, hence the 4 bytes in the note.
    const std::vector<InspectionCase> cases = {
        {"configured button",
         false,
         kConfiguredReport,
         kConfigured,
         "Настроенная кнопка",
         decoded,
         {},
         kConfiguredLines},
        {"configured button without its last parameter",
         false,
         kConfiguredReport.substr(0, kConfiguredReport.rfind(' ')),
         kConfigured,
         "Настроенная кнопка",
         invalid,
         {"Отсутствует поле «Параметр 4»."},
         Lines(kConfiguredLines.begin(), std::prev(kConfiguredLines.end()))},
        {"new button with ADC 4096",
         false,
         "6 4 2 4096",
         kNew,
         "Новая кнопка",
         invalid,
         {"Поле «ID кнопки · АЦП»: ожидалось целое число в диапазоне 0…4095, получено «4096»."},
         Lines{"Вход / канал | 2 | Целое число", "ID кнопки · АЦП | 4096 | Недопустимое значение"}},
        {"new button reads two fields only",
         false,
         "6 4 2 4095 7 8",
         kNew,
         "Новая кнопка",
         partial,
         {"После описанных полей осталось 4 байт. Их назначение не определено; см. исходные данные."},
         Lines{"Вход / канал | 2 | Целое число", "ID кнопки · АЦП | 4095 | Целое число"}},
        {"negative tolerance",
         false,
         "6 3 0 100 -1 0 0 0 0 0 0 0 0 0 0 0 0",
         kConfigured,
         "Настроенная кнопка",
         invalid,
         {"Поле «Допуск АЦП»: ожидалось целое число в диапазоне 0……, получено «-1»."},
         std::nullopt},
        {"sent form", true, "6 3=1 2", kConfigured, "Настроенная кнопка", partial, {kDefaultNote}, Lines{}},
        {"command missing from the table",
         false,
         "6 9",
         "Внешнее управление → Команда 9",
         "Неизвестная команда внешнего управления.",
         partial,
         {kDefaultNote},
         Lines{}},
    };
    for (const auto& c : cases)
        expectInspection(c);
}

// Every command of the section by its own name, in the title and as the
// summary; the decoder explains none of these forms further.
TEST(ExternalControlPackets, NamesEveryCommand) {
    // Some entries are in the sent form and some received; the title and summary do not change
    // with the form.
    struct Named {
        bool sent;
        const char* text;
        const char* name;
    };
    const Named names[] = {
        {false, "6 0 1", "Сообщение"},   {false, "6 1 1", "Уведомление"},
        {false, "6 2 1", "Настройки"},   {true, "6 3", "Настроенная кнопка"},
        {true, "6 4=1", "Новая кнопка"}, {false, "6 5 1 Руль", "Название кнопки"},
    };
    // Each entry's text doubles as its case name, and every verdict is partial with the default
    // note and no lines.
    for (const Named& n : names)
        expectInspection({n.text,
                          n.sent,
                          n.text,
                          std::string("Внешнее управление → ") + n.name,
                          n.name,
                          partial,
                          {kDefaultNote},
                          Lines{}});
}
