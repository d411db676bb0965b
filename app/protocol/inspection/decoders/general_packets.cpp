/*
 * Explains general-section messages for the packet inspector. describeGeneral names the command
 * and screens out sent "~" and "*" forms. It then treats the plain sent requests listed in
 * kPlainRequests as requests or actions. Everything left goes through the switch: settings, clock,
 * RTC temperature and messages. An optional platform signature is read before finishing the clock
 * and temperature replies.
 */
#include "app/protocol/inspection/decoders/general_packets.h"

#include "app/protocol/inspection/decoders/decoder_support.h"

#include <algorithm>
#include <array>

namespace zelvo::inspection {

namespace {

constexpr std::array<CommandName, 21> kCommands = {{
    {0, "Сообщение"},
    {1, "Уведомление"},
    {2, "Общие настройки"},
    {3, "Настройки без сохранения"},
    {4, "Все изменённые параметры"},
    {5, "Сохранение настроек"},
    {6, "Сброс настроек"},
    {7, "Перезапуск ЦАП"},
    {8, "Журнал обмена"},
    {9, "Регистры"},
    {10, "Таймеры"},
    {11, "Дата и время"},
    {12, "Сканирование I2C1"},
    {13, "Сканирование I2C2"},
    {14, "Сторожевой таймер"},
    {15, "SPI"},
    {16, "Действие"},
    {17, "Питание USB"},
    {18, "Состояние SPI"},
    {19, "Тест обмена"},
    {20, "Температура RTC"},
}};

constexpr SectionNames kNames{"Общие параметры → ", "Неизвестная команда общих параметров.", kCommands};

// Sent without an operator these ask for data or trigger an action.
constexpr std::array<int64_t, 10> kPlainRequests = {2, 3, 4, 5, 7, 8, 11, 12, 13, 20};
// A subset of kPlainRequests, summarised as a command rather than a request.
constexpr std::array<int64_t, 4> kPlainActions = {5, 7, 12, 13};

template <size_t N> bool listed(const std::array<int64_t, N>& list, int64_t command) {
    return std::find(list.begin(), list.end(), command) != list.end();
}

// The signature is taken as the rest of the message, only if anything remains.
void signatureAndFinish(PacketReader& reader) {
    if (reader.hasArguments())
        reader.rest("Подпись платформы");
    reader.finish();
}

void temperature(PacketReader& reader) {
    reader.number("Температура", std::nullopt, std::nullopt, "°C");
}

// Date and time, or the clock chip's temperature; only a received message
// names its kind, a sent one is always the date and time.
void clock(PacketReader& reader) {
    // kind starts at 0 so a sent message goes straight to the date parts. A received subtype the
    // reader rejects leaves neither branch taken, and only the signature is read.
    std::optional<int64_t> kind = 0;
    if (!reader.sent())
        kind = reader.integer("Подтип", 0, 1, listedMeaning({"Дата и время", "Температура RTC"}));
    if (kind == 0) {
        struct Part {
            const char* name;
            int64_t min, max;
        };
        // Bounds of each clock field, in the order they stand on the wire.
        static constexpr std::array<Part, 7> kParts = {{
            {"Часы", 0, 23},
            {"Минуты", 0, 59},
            {"Секунды", 0, 59},
            {"День недели", 1, 7},
            {"День месяца", 1, 31},
            {"Месяц", 1, 12},
            {"Год", 0, 9999},
        }};
        for (const auto& part : kParts)
            reader.integer(part.name, part.min, part.max);
    } else if (kind == 1) {
        temperature(reader);
    }
    signatureAndFinish(reader);
}

} // namespace

void describeGeneral(PacketReader& reader) {
    const auto name = nameCommand(reader, kNames);
    if (!name)
        return;
    const std::string& op = reader.operatorSign();
    const int64_t command = *reader.command();
    // Sent "~" and "*" forms of any general command have no description.
    if (reader.sent() && (op == "~" || op == "*")) {
        reader.unknown("Эта исходящая форма общей команды пока не описана.");
        return;
    }
    // A plain sent request not in the list falls through to the switch below.
    if (reader.sent() && op.empty() && listed(kPlainRequests, command)) {
        reader.setSummary((listed(kPlainActions, command) ? "Команда: " : "Запрос: ") + std::string(*name) +
                          ".");
        if (reader.hasArguments())
            reader.integer("Индекс запроса", 0);
        reader.finish();
        return;
    }
    // Reached by a sent "=" message, a received message, or a plain sent command missing from
    // kPlainRequests.
    switch (command) {
    case 2:
    case 3:
        reader.integer("Индекс настройки", 0);
        reader.integer("Значение настройки");
        reader.setSummary(reader.sent() ? "Установка настройки платформы."
                                        : "Принято значение настройки платформы.");
        reader.finish();
        break;
    case 11:
        clock(reader);
        break;
    case 20:
        // Only the platform's reply to command 20 is described.
        if (reader.sent()) {
            reader.unknown();
            break;
        }
        // Command 20 reads its subtype with no bounds and always treats the value as a
        // temperature, unlike the clock reply of command 11.
        reader.integer("Подтип");
        temperature(reader);
        signatureAndFinish(reader);
        break;
    case 0:
    case 1:
        // Both the code and the text are optional, so an empty message or notification still
        // finishes cleanly.
        if (reader.hasArguments())
            reader.integer("Код сообщения");
        if (reader.hasArguments())
            reader.rest("Текст сообщения");
        reader.finish();
        break;
    default:
        reader.unknown();
        break;
    }
}

} // namespace zelvo::inspection
