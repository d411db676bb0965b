/*
 * Explains system-section messages after nameCommand has named the command from kCommands.
 * describeSystem picks a path from the command number, the direction and the operator. A sent
 * device-information request gets a summary and an optional index. A reply goes to
 * deviceInformation. A sent restart with no arguments gets a summary. Everything else, including
 * any sent command that carries an operator, is marked as not described.
 */
#include "app/protocol/inspection/decoders/system_packets.h"

#include "app/protocol/inspection/decoders/decoder_support.h"

#include <array>

namespace zelvo::inspection {

namespace {

// Sixteen entries covering numbers 0 to 14 and 16. Command 15 has no name here.
constexpr std::array<CommandName, 16> kCommands = {{
    {0, "Обновление звуковой карты"},
    {1, "Уведомление"},
    {2, "Системные настройки"},
    {3, "Информация об устройстве"},
    {4, "Доступ к обновлению"},
    {5, "Управление интерфейсами обмена"},
    {6, "Перезагрузка платформы"},
    {7, "Загрузка прошивки"},
    {8, "Подготовка обновления"},
    {9, "Завершение обновления"},
    {10, "Проверка прошивки"},
    {11, "Отмена обновления"},
    {12, "Обновление загрузчика"},
    {13, "Состояние SPI Flash"},
    {14, "Очистка SPI Flash"},
    {16, "Ревизия платы"},
}};

constexpr SectionNames kNames{"Система → ", "Неизвестная системная команда.", kCommands};

// These match the table's entries 3 and 6, which describeSystem handles in detail.
constexpr int64_t kDeviceInformation = 3;
constexpr int64_t kRestart = 6;

// The device information reply of kind 0: three codes, five words shown as
// sent, then the firmware name, which may hold blanks.
void deviceInformation(PacketReader& reader) {
    const auto kind = reader.integer("Раздел информации", 0, std::nullopt, [](int64_t n) {
        return n == 0 ? std::string("Устройство и версии") : "Код " + std::to_string(n);
    });
    // Also true when the kind failed to parse. In that case the reader holds both the parse error
    // and the unknown note.
    if (kind != 0) {
        reader.unknown();
        return;
    }
    for (const char* code : {"Тип устройства · код", "Модель · код", "Прошивка · код"})
        reader.integer(code, 0);
    for (const char* word :
         {"Версия прошивки", "Версия загрузчика", "Ревизия платы", "Тип устройства", "Модель"}) {
        // These words are recorded as sent, without parsing. A missing word yields a missing-field
        // error, and the loop goes on to the next one.
        if (const auto value = reader.token(word))
            reader.field(word, *value, "Значение из сообщения");
    }
    // rest() takes every remaining byte as text, so blanks inside the firmware name do not split
    // it.
    reader.rest("Название прошивки");
    reader.finish();
}

} // namespace

void describeSystem(PacketReader& reader) {
    if (!nameCommand(reader, kNames))
        return;
    if (reader.sent() && !reader.operatorSign().empty()) {
        reader.unknown("Эта исходящая форма системной команды пока не описана.");
        return;
    }
    const int64_t command = *reader.command();
    if (command == kDeviceInformation && reader.sent()) {
        reader.setSummary("Запрос информации об устройстве.");
        if (reader.hasArguments())
            reader.integer("Раздел информации", 0);
        reader.finish();
    } else if (command == kDeviceInformation) {
        deviceInformation(reader);
    } else if (command == kRestart && reader.sent() && !reader.hasArguments()) {
        reader.setSummary("Команда перезапуска платформы. Открытие этого окна её не повторяет.");
        reader.finish();
    } else {
        reader.unknown();
    }
}

} // namespace zelvo::inspection
