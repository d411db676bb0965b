/*
 * Explains sound-section messages for the packet inspector. describeAudio names the command from
 * the table, then routes the message. An outgoing message without "=" goes to describeRequest.
 * Every other message goes to describeValue, which reads the command's fields in wire order
 * through the PacketReader, with bounds and a per-value explanation. Small helpers turn raw
 * indices into output and register names. A form with no description ends in reader.unknown; a
 * described one ends in reader.finish.
 */
#include "app/protocol/inspection/decoders/audio_packets.h"

#include "app/protocol/inspection/decoders/decoder_support.h"
#include "app/protocol/volume_registers.h"

#include <algorithm>
#include <array>

namespace zelvo::inspection {

namespace {

// Each entry is looked up by its command field in nameCommand, so the order of the array only
// matters for readability.
constexpr std::array<CommandName, 30> kCommands = {{
    {0, "Индикаторы уровня"},
    {1, "Уведомление"},
    {2, "Настройки звука"},
    {3, "Громкость"},
    {4, "Тонкомпенсация"},
    {5, "Режим громкости"},
    {6, "Источник звука"},
    {7, "Управление источниками"},
    {8, "Эквалайзер источника"},
    {9, "Пресет звука"},
    {10, "Переключение пресетов"},
    {11, "Сохранение пресета"},
    {12, "Название пресета"},
    {13, "Гейн канала"},
    {14, "Группировка каналов"},
    {15, "Копирование канала"},
    {16, "Название группы"},
    {17, "Название канала"},
    {18, "Полоса эквалайзера"},
    {19, "Обход эквалайзера"},
    {20, "ФВЧ / ФНЧ"},
    {21, "Задержка"},
    {22, "Название группы задержек"},
    {23, "Группировка задержек"},
    {24, "Фаза"},
    {25, "Генератор шума"},
    {26, "Генератор синуса"},
    {27, "Phat Stereo"},
    {28, "Wide Stereo"},
    {29, "Super Bass"},
}};

constexpr SectionNames kNames{"Звук → ", "Неизвестная команда звука.", kCommands};

// These are the codes that have a value layout or a request form here. Command 14 is only
// requestable, so it appears by number in kRequestable and has no value case.
constexpr int64_t kVolume = 3;
constexpr int64_t kSource = 6;
constexpr int64_t kGain = 13;
constexpr int64_t kEqBand = 18;
constexpr int64_t kBypass = 19;
constexpr int64_t kCrossover = 20;
constexpr int64_t kDelay = 21;
constexpr int64_t kPhase = 24;

// Bounds for the reader's fields. Delay channels 0..11 are the analog outputs, and 12 and 13 are
// the two SPDIF sides. Phase channels above 11 are shown only by their code.
constexpr int64_t kMaxVolume = 60;
constexpr int64_t kLastFilterType = 15;
constexpr int64_t kLastDelayChannel = 13;
constexpr int64_t kLastPhaseChannel = 25;
constexpr int64_t kLastAnalogOutput = 11;
constexpr double kMaxGainDb = 12.0;
constexpr double kMaxDelayMs = 30.0;

// Commands that may be requested with "*" or no operator. Any other command in that form is
// reported as undescribed.
constexpr std::array<int64_t, 9> kRequestable = {kVolume, kSource,    kGain,  14,    kEqBand,
                                                 kBypass, kCrossover, kDelay, kPhase};

// Code 0 is the master volume. Other codes are named through volumeFromIndex, and a code it does
// not map keeps its number in the text.
std::string volumeRegister(int64_t n) {
    if (n == 0)
        return "Общая громкость";
    if (const auto named = volumeFromIndex(n))
        return "Volume." + std::string(volumeName(*named));
    return "Код " + std::to_string(n) + "; назначение регулятора пока не описано";
}

// Shows both the raw index and the one-based output, so index 0 reads as CH1.
std::string channel(int64_t n) {
    return "Индекс " + std::to_string(n) + "; выход CH" + decimalPlusOne(n);
}

std::string analogOutput(int64_t n) {
    return "Выход CH" + decimalPlusOne(n) + "; индекс начинается с 0";
}

std::string delayChannel(int64_t n) {
    if (n <= kLastAnalogOutput)
        return analogOutput(n);
    // Only 12 is the left side. Any other value above 11 reads as the right side; the field's
    // bound of 13 keeps other values from reaching this line as valid.
    return std::string("Выход SPDIF ") + (n == 12 ? "L" : "R");
}

std::string phaseChannel(int64_t n) {
    return n <= kLastAnalogOutput ? analogOutput(n) : "Код канала " + std::to_string(n);
}

// The sixteen names cover indices 0..15, matching kLastFilterType.
PacketReader::Explain filterType() {
    return listedMeaning({"Выключен", "Peak", "Low-pass", "High-pass", "Butterworth LP", "Butterworth HP",
                          "Bessel LP", "Bessel HP", "LP первого порядка", "HP первого порядка", "Low shelf",
                          "High shelf", "Linkwitz–Riley HP", "Linkwitz–Riley LP", "Band-pass", "Band-stop"});
}

PacketReader::Explain onOff() {
    return listedMeaning({"Отключён", "Включён"});
}

void channelField(PacketReader& reader) {
    reader.integer("Канал", 0, std::nullopt, channel);
}

// The register code is read first, then the level. The summary falls back to an invalid-value note
// when the reader yields no level.
void volume(PacketReader& reader) {
    reader.integer("Код регулятора", 0, std::nullopt, volumeRegister);
    const auto value = reader.integer("Громкость", 0, kMaxVolume, constantMeaning("Шкала приложения 0…60"));
    reader.setSummary(std::string(reader.sent() ? "Установка" : "Принято значение") +
                      " громкости: " + (value ? std::to_string(*value) : "неверное значение") + " из 60.");
}

// Field order of an EQ band: channel, band index, enable flag, filter type, gain, frequency and Q.
// Gain has no bounds; frequency and Q must not be negative.
void eqBand(PacketReader& reader) {
    channelField(reader);
    reader.integer("Полоса EQ", 0, std::nullopt,
                   [](int64_t n) { return "Полоса " + decimalPlusOne(n) + "; индекс начинается с 0"; });
    reader.integer("Включение", 0, 1, onOff());
    reader.integer("Тип фильтра", 0, kLastFilterType, filterType());
    reader.number("Гейн полосы", std::nullopt, std::nullopt, "дБ");
    reader.number("Частота", 0.0, std::nullopt, "Гц");
    reader.number("Добротность Q", 0.0);
}

void crossover(PacketReader& reader) {
    channelField(reader);
    reader.integer("Сторона фильтра", 0, 1, listedMeaning({"ФВЧ", "ФНЧ"}));
    reader.integer("Включение", 0, 1, onOff());
    reader.integer("Тип фильтра", 0, kLastFilterType, filterType());
    reader.number("Частота", 0.0, std::nullopt, "Гц");
    // The slope shown is 6 dB/oct per order, so order 4 reads as 24 dB/oct.
    reader.integer("Порядок", 1, 8, [](int64_t n) {
        return std::to_string(n) + "; номинальная крутизна " + std::to_string(6 * n) + " дБ/окт";
    });
    reader.number("Добротность Q", 0.0);
}

// A value sent with "=" or received from the platform. False when the
// command has no described form.
bool describeValue(PacketReader& reader, int64_t command) {
    switch (command) {
    case kVolume:
        volume(reader);
        return true;
    case kSource:
        reader.integer("Источник", 0, 5,
                       listedMeaning({"USB", "Bluetooth", "AUX", "FM-радио", "SPDIF", "Микрофон"}));
        return true;
    case kGain:
        channelField(reader);
        reader.number("Гейн", -kMaxGainDb, kMaxGainDb, "дБ");
        return true;
    case kEqBand:
        eqBand(reader);
        return true;
    case kCrossover:
        crossover(reader);
        return true;
    case kBypass:
        // The bypass channel has only a lower bound, unlike the delay and phase channels.
        reader.integer("Канал", 0);
        reader.integer("Обход EQ", 0, 1,
                       listedMeaning({"Эквалайзер обрабатывает звук", "Эквалайзер обойдён"}));
        return true;
    case kDelay:
        reader.integer("Канал задержки", 0, kLastDelayChannel, delayChannel);
        reader.number("Задержка", 0.0, kMaxDelayMs, "мс; шаг настройки в приложении 0,01 мс");
        return true;
    case kPhase:
        reader.integer("Канал фазы", 0, kLastPhaseChannel, phaseChannel);
        reader.integer("Инверсия фазы", 0, 1,
                       listedMeaning({"0° · обычная фаза", "180° · фаза инвертирована"}));
        return true;
    default:
        return false;
    }
}

// A request ("*" or no operator) or a reset ("~") sent by the tool.
void describeRequest(PacketReader& reader, int64_t command, std::string_view name) {
    // A reset is accepted only for the two filter commands. For example, "~18" is described, while
    // "~3" is reported as undescribed.
    const bool reset = reader.operatorSign() == "~";
    const bool filter = command == kEqBand || command == kCrossover;
    if (std::find(kRequestable.begin(), kRequestable.end(), command) == kRequestable.end() ||
        (reset && !filter)) {
        reader.unknown("Эта исходящая форма звуковой команды пока не описана.");
        return;
    }
    reader.setSummary(std::string(reset ? "Сброс: " : "Запрос: ") + std::string(name) + ".");
    // Arguments are optional. The first is the register code for volume and a channel for the
    // rest; a second index is read only for filter commands and only if bytes remain.
    if (reader.hasArguments())
        reader.integer(command == kVolume ? "Код регулятора" : "Канал / индекс", 0);
    if (reader.hasArguments() && filter)
        reader.integer("Полоса / фильтр", 0);
    reader.finish();
}

} // namespace

void describeAudio(PacketReader& reader) {
    const auto name = nameCommand(reader, kNames);
    if (!name)
        return;
    const int64_t command = *reader.command();
    // Only an outgoing message with "=" is read as a value; received messages always take the
    // value path.
    if (reader.sent() && reader.operatorSign() != "=") {
        describeRequest(reader, command, *name);
        return;
    }
    if (!describeValue(reader, command)) {
        reader.unknown();
        return;
    }
    reader.finish();
}

} // namespace zelvo::inspection
