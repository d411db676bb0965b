/*
 * Explains external-control messages for the packet inspector. Only received reports of a
 * configured button (3) or a new button (4) are decoded. Both start with the input and the ADC
 * value that identifies the button. A configured button adds thirteen settings in the order of
 * kButtonSettings. Every other command or direction is marked unknown.
 */
#include "app/protocol/inspection/decoders/external_control_packets.h"

#include "app/protocol/inspection/decoders/decoder_support.h"

#include <array>

namespace zelvo::inspection {

namespace {

constexpr std::array<CommandName, 6> kCommands = {{
    {0, "Сообщение"},
    {1, "Уведомление"},
    {2, "Настройки"},
    {3, "Настроенная кнопка"},
    {4, "Новая кнопка"},
    {5, "Название кнопки"},
}};

constexpr SectionNames kNames{"Внешнее управление → ", "Неизвестная команда внешнего управления.", kCommands};

constexpr int64_t kConfiguredButton = 3;
constexpr int64_t kNewButton = 4;
constexpr int64_t kMaxAdcValue = 4095; // 12-bit converter

// What follows input and ADC value in a configured button's report.
constexpr std::array<const char*, 13> kButtonSettings = {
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

} // namespace

void describeExternalControl(PacketReader& reader) {
    if (!nameCommand(reader, kNames))
        return;
    const int64_t command = *reader.command();
    // Anything sent by the tool, and any received command other than 3 or 4, has no described
    // layout.
    if (reader.sent() || (command != kConfiguredButton && command != kNewButton)) {
        reader.unknown();
        return;
    }
    reader.integer("Вход / канал", 0);
    // The ADC value is bounded to 0..4095 as read by the 12-bit converter.
    reader.integer("ID кнопки · АЦП", 0, kMaxAdcValue);
    if (command == kConfiguredButton) {
        // Only the ADC tolerance has a lower bound of 0. The actions, times and parameters that
        // follow are read as plain integers with no bounds.
        reader.integer(kButtonSettings[0], 0);
        for (size_t i = 1; i < kButtonSettings.size(); ++i)
            reader.integer(kButtonSettings[i]);
    }
    reader.finish();
}

} // namespace zelvo::inspection
