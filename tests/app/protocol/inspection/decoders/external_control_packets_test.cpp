#include "tests/app/protocol/inspection/inspection_cases.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {
const std::string kConfigured = "Внешнее управление → Настроенная кнопка";
const std::string kNew = "Внешнее управление → Новая кнопка";

// A configured button's report with its fifteen values 1, 2, ... 15 and
// the fields they give, the last `missing` of them left out.
std::string configuredReport(int missing) {
    std::string text = "6 3";
    for (int v = 1; v <= 15 - missing; ++v)
        text += " " + std::to_string(v);
    return text;
}
Lines configuredFields(int missing) {
    static const char* const kNames[] = {
        "Вход / канал",
        "ID кнопки · АЦП",
        "Допуск АЦП",
        "Клик · действие 1",
        "Удержание · действие 1",
        "Двойной клик · действие 1",
        "Время удержания",
        "Время двойного клика",
        "Клик · действие 2",
        "Удержание · действие 2",
        "Двойной клик · действие 2",
        "Параметр 1",
        "Параметр 2",
        "Параметр 3",
        "Параметр 4",
    };
    Lines lines;
    for (int i = 0; i < 15 - missing; ++i)
        lines.push_back(std::string(kNames[i]) + " | " + std::to_string(i + 1) + " | Целое число");
    return lines;
}
} // namespace

TEST(ExternalControlPackets, Table) {
    const std::vector<InspectionCase> cases = {
        {"configured button",
         false,
         configuredReport(0),
         kConfigured,
         "Настроенная кнопка",
         decoded,
         {},
         configuredFields(0)},
        {"configured button without its last parameter",
         false,
         configuredReport(1),
         kConfigured,
         "Настроенная кнопка",
         invalid,
         {"Отсутствует поле «Параметр 4»."},
         configuredFields(1)},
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
        {"button name",
         false,
         "6 5 1 Руль",
         "Внешнее управление → Название кнопки",
         "Название кнопки",
         partial,
         {kDefaultNote},
         Lines{}},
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
