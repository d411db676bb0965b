/*
 * Maps the device enums to the texts the screens show, and the raw indices the platform sends back
 * to the enums. Work-state labels sit in an array indexed by the enum's value, so the labels must
 * stay in the enum's order. Interface labels and titles come from switches, and both index
 * converters return none for values outside their enum.
 */
#include "app/dataBase/device_constants.h"

#include <array>

namespace zelvo {

namespace {
// One label per WorkState, 18 in all, matching kWorkStateCount.
constexpr std::array<std::string_view, kWorkStateCount> kWorkStateLabels = {
    "Не инициализирован",
    "Подключено",
    "Подключение...",
    "Отключен",
    "Отключение...",
    "Платформа не найдена..",
    "Доступен",
    "Платформа не доступена...",
    "Удачно",
    "Ошибка",
    "Включено",
    "Отключено",
    "Изменено",
    "Нет разрешнеия",
    "Не поддерживается",
    "Полный",
    "Не полный",
    "Bluetooth не включен",
};
} // namespace

std::string_view workStateLabel(WorkState state) {
    return kWorkStateLabels[static_cast<size_t>(state)];
}

std::optional<WorkState> workStateFromIndex(int64_t index) {
    // Checked against the count, so any int64 outside 0..17 gives none before the cast.
    if (index < 0 || index >= kWorkStateCount)
        return std::nullopt;
    return static_cast<WorkState>(index);
}

std::string_view exchangeInterfaceLabel(ExchangeInterface i) {
    switch (i) {
    case ExchangeInterface::usbHid:
        return "Usb-Hid";
    case ExchangeInterface::usbCdc:
        return "Usb-Cdc";
    case ExchangeInterface::bluetoothSpp:
        return "Bluetooth";
    case ExchangeInterface::none:
        break;
    }
    // `none` falls through to the "---" placeholder.
    return "---";
}

std::string_view exchangeInterfaceTitle(ExchangeInterface i) {
    switch (i) {
    case ExchangeInterface::usbHid:
        return "USB HID";
    case ExchangeInterface::usbCdc:
        return "USB CDC";
    case ExchangeInterface::bluetoothSpp:
        return "Bluetooth";
    case ExchangeInterface::none:
        break;
    }
    // `none` gets an empty view rather than a placeholder.
    return {};
}

std::optional<ExchangeInterface> exchangeInterfaceFromIndex(int64_t index) {
    // Indices 3 to 5 and any other unknown value give none; only 6 maps to `none`.
    switch (index) {
    case 0:
        return ExchangeInterface::usbHid;
    case 1:
        return ExchangeInterface::usbCdc;
    case 2:
        return ExchangeInterface::bluetoothSpp;
    case 6:
        return ExchangeInterface::none;
    default:
        return std::nullopt;
    }
}

} // namespace zelvo
