/*
 * Parses the platform's section 1, command 8 replies into log models. The value word tells the two
 * exchanges apart: 0 is a totals reply, 1 is one operation row and 2 ends the row list. Both
 * filters share the section and command check. A row's numeric code indexes the label table, which
 * is kept in the enum's order.
 */
#include "app/pages/top_bar/log/backend/log_snapshot.h"

namespace zelvo {

namespace {

constexpr int64_t kGeneralSection = 1;
constexpr int64_t kLogCommand = 8;
constexpr int64_t kTotalsValue = 0;
constexpr int64_t kRowValue = 1;
constexpr int64_t kEndValue = 2;
// Totals read words 3 to 10, so a reply needs at least 11 words; rows read words 3 to 9, so they
// need at least 10.
constexpr size_t kTotalsWords = 11;
constexpr size_t kRowWords = 10;

// Indexed by the operation code, so the order must match ExchnageLogCode entry for entry.
constexpr std::array<const char*, kExchangeLogCodeCount> kLabels = {
    "Пустой",
    "Запись в ЦАП",
    "Чтение из ЦАП",
    "Запись в DSP",
    "Чтение из DSP",
    "Запись в EEPROM",
    "Чтение из EEPROM",
    "Звись в SPI FLASH",
    "Чтение из SPI FLASH",
    "Запись в I2C2",
    "Чтение из I2C2",
    "Запись в SPI2",
    "Чтение из SPI2",
    "Запись в ФМ радио",
    "Чтение из ФМ радио",
    "Запись в I2C1",
    "Чтение из I2C1",
    "Запись в USB звуковую карту",
    "Чтение из USB звуковой карты",
    "Запись в LCD дисплей",
    "Запись в OLED дисплей",
    "Запись в RTC",
    "Чтение из RTC",
    "Запись в USB HID",
    "Чтение из USB CDC",
    "Чтение из UART1 Bluetooth",
    "Запись в UART1 Bluetooth",
    "Чтение из UART2",
    "Запись в UART2",
    "Чтение из UART3 Arduino",
    "Запись в UART3 Arduino",
    "Чтение из UART5 Nextion",
    "Запись в UART5 Nextion",
    "Запись в mini DSP",
    "Чтение из mini DSP",
    "Разблокировка Flash Stm32",
    "Блокировка Flash Stm32",
    "Очистка Flash Stm32",
    "Запись в Flash Stm32",
    "Чтение из Flash Stm32",
    "Отправка в CAN шину",
    "Чтение из CAN шины",
};

bool isLogMessage(const CommandMsg& msg) {
    return msg.section == kGeneralSection && msg.command == kLogCommand;
}

} // namespace

ExchangeTotalLogModel totalLogDefault() {
    return {"0", "0", "0", "0", "0", "0", "0", "0"};
}

std::string label(ExchnageLogCode code) {
    // at() throws std::out_of_range for an index outside 0..41; the row filter checks the range
    // before it calls this.
    return kLabels.at(static_cast<size_t>(code));
}

WorkState totalLogFilter(const CommandMsg& msg, std::vector<ExchangeTotalLogModel>& list) {
    if (!isLogMessage(msg) || msg.value != kTotalsValue || msg.split.size() < kTotalsWords)
        return WorkState::notComplete;
    const auto& w = msg.split;
    // The eight words fill the fields in declaration order: status, interfaces, errors, busy,
    // timeouts, ok, queueTimeouts, noLink.
    ExchangeTotalLogModel totals{w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10]};
    // Replacing element 0 rather than appending leaves one element even when totals replies
    // repeat.
    if (list.empty())
        list.push_back(std::move(totals));
    else
        list[0] = std::move(totals);
    return WorkState::complete;
}

WorkState deatiledLogFilter(const CommandMsg& msg, std::vector<ExchangeDetailLogModel>& list) {
    if (!isLogMessage(msg))
        return WorkState::notComplete;
    // The end marker completes with no word-count check, and the rows collected so far become the
    // result.
    if (msg.value == kEndValue)
        return WorkState::complete;
    if (msg.value != kRowValue || msg.split.size() < kRowWords)
        return WorkState::notComplete;
    // The code is parsed from word 3 while the row keeps word 3 as text. For example, "07" labels
    // index 7 and the row's code stays "07".
    const auto code = msg.intAt(3);
    if (!code || *code < 0 || *code >= kExchangeLogCodeCount)
        return WorkState::notComplete;
    const auto& w = msg.split;
    list.push_back({w[3], label(static_cast<ExchnageLogCode>(*code)), w[4], w[5], w[6], w[7], w[8], w[9]});
    // A row never completes the exchange; only the value-2 marker does.
    return WorkState::notComplete;
}

} // namespace zelvo
