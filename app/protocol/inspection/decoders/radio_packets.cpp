/*
 * Explains FM-radio messages by direction once describeRadio has named the command through kNames.
 * describeSent judges an outgoing text by its operator and command. describeReceived picks a field
 * layout for a platform reply. Every helper pulls values in order from the one shared
 * PacketReader, which collects fields and notes. Most branches end with finish() to note unread
 * bytes. rds() and a failed storedStation() return early without it, because rds() judges its own
 * length and a broken name head leaves nothing further to judge.
 */
#include "app/protocol/inspection/decoders/radio_packets.h"

#include "app/protocol/fm_wire.h"
#include "app/protocol/inspection/decoders/decoder_support.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zelvo::inspection {

namespace {

// Seventeen names keyed by command numbers 0 to 16. describeRadio hands them to nameCommand
// through kNames.
constexpr std::array<CommandName, 17> kCommands = {{
    {0, "Качество приёма"},
    {1, "Уведомление"},
    {2, "Настройки радио"},
    {3, "Текущая сохранённая станция"},
    {4, "Список станций"},
    {5, "Частота"},
    {6, "Радиомодуль"},
    {7, "Автопоиск"},
    {8, "Ручной поиск"},
    {9, "Сохранение станции"},
    {10, "Автосохранение"},
    {11, "Удаление станции"},
    {12, "Все изменённые параметры"},
    {13, "Данные RDS"},
    {14, "Состояние сканирования"},
    {15, "Точка сканирования"},
    {16, "Управление сканером"},
}};

// Bundles two texts with the command table for nameCommand. describeRadio stops when that call
// yields nothing.
constexpr SectionNames kNames{"FM-радио → ", "Неизвестная команда FM-радио.", kCommands};

// Commands that, when sent with no operator, are plain requests. describeSent gives them a request
// summary and an optional index, and never sends them to its command switch.
constexpr std::array<int64_t, 9> kPlainRequests = {0, 2, 3, 4, 5, 6, 12, 13, 14};

// Hundredths of a MHz in MHz, shortest round-trip form with at least one
// decimal: 8750 gives "87.5 МГц", 10800 "108.0 МГц".
std::string hundredthsMhz(int64_t n) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<double>(n) / 100.0, std::chars_format::fixed).ptr;
    std::string value(text, end);
    // The shortest form of a whole value has no point: 10800 / 100 prints as "108". This step
    // turns it into "108.0".
    if (value.find('.') == std::string::npos)
        value += ".0";
    return value + " МГц";
}

// The step arrives in tens of kHz with no upper bound. 5 gives "50 кГц", and 0 stays "0" rather
// than "00".
std::string scanStep(int64_t n) {
    // 10 × n written without the multiplication, which could overflow.
    return (n == 0 ? std::string("0") : std::to_string(n) + "0") + " кГц";
}

// Each flag bit is tested on its own, so any combination gives three independent verdicts.
std::string rdsFlags(int64_t n) {
    return std::string("RDS: ") + (n & kRdsSynchronised ? "синхронизирован" : "нет синхронизации") +
           "; PS: " + (n & kRdsPsReady ? "готов" : "не готов") +
           "; RadioText: " + (n & kRdsRadioTextReady ? "готов" : "не готов");
}

void bandFrequency(PacketReader& reader) {
    reader.number("Частота", kFmMinFrequency, kFmMaxFrequency, "МГц");
}

PacketReader::Explain seekDirection() {
    return listedMeaning({"Вниз по частоте", "Вверх по частоте"});
}

// Only subtype 0 carries measurements. A subtype of 1 or a subtype that fails to parse stops here.
// describeReceived then calls finish(), which notes any values that follow.
void quality(PacketReader& reader) {
    const auto kind = reader.integer(
        "Подтип", 0, 1, listedMeaning({"Измерение качества приёма", "Качество приёма временно недоступно"}));
    if (kind != 0)
        return;
    reader.integer("RSSI", 0, 255, constantMeaning("Уровень сигнала, дБмкВ"));
    reader.integer("SNR", 0, 127, constantMeaning("Отношение сигнал/шум, дБ"));
    reader.integer("Multipath", 0, 100, constantMeaning("Многолучёвость, %"));
    reader.integer("Стерео", 0, 1, listedMeaning({"Моноприём", "Стереоприём"}));
    reader.integer("Stereo blend", 0, 100, constantMeaning("Подмешивание стерео, %"));
    reader.integer("Смещение частоты", -128, 127, constantMeaning("кГц"));
}

// A stored station: number, frequency (0 for an empty slot) and optionally
// the name's byte count, one space and exactly that many bytes of name.
// False when the name's head is broken and the rest cannot be judged.
bool storedStation(PacketReader& reader) {
    // The frequency minimum is 0.0 rather than the band's minimum, so an empty slot passes.
    reader.integer("Номер станции", 1, kFmPresetSlots);
    reader.number("Частота", 0.0, kFmMaxFrequency, "МГц; 0 — пустая ячейка");
    if (!reader.hasArguments())
        return true;
    // When the length or the separator fails, the caller skips finish(), so the bytes after a
    // broken head draw no second note.
    const auto length =
        reader.integer("Длина названия", 0, kFmStationNameMaxBytes, constantMeaning("Байт UTF-8"));
    if (!length || !reader.separator())
        return false;
    // Bytes of a name shorter than declared are the name, not a surplus:
    // only a name that was taken whole can leave bytes after it.
    const bool whole = *length <= static_cast<int64_t>(reader.remaining());
    reader.text(*length, "Название станции", kFmStationNameMaxCharacters);
    // Declared 5 with 7 bytes left: the name takes 5 and the 2 leftover bytes are reported.
    // Declared 10 with 4 left: text() reports the shortfall itself and no surplus note is added.
    if (whole && reader.remaining() > 0)
        reader.error("После названия станции осталось " + std::to_string(reader.remaining()) +
                     " лишних байт.");
    return true;
}

void scanState(PacketReader& reader) {
    const auto mhz = [](int64_t n) { return hundredthsMhz(n); };
    reader.integer("ID сканирования", 0, 65535);
    reader.integer(
        "Состояние", 0, 5,
        listedMeaning({"Ожидание", "Запуск", "Сканирование", "Завершено", "Остановлено", "Ошибка"}));
    // Both range ends are in hundredths of a MHz, shown through hundredthsMhz. For example, 8750
    // is shown as 87.5 МГц.
    reader.integer("Начало диапазона", 0, kFmScanLastChannel, mhz);
    reader.integer("Конец диапазона", 0, kFmScanLastChannel, mhz);
    reader.integer("Шаг", 0, std::nullopt, scanStep);
    reader.integer("Повтор", 0, 1);
    reader.integer("Проход", 0);
    reader.integer("Получено точек", 0);
    reader.integer("Всего точек", 0);
    reader.integer("Код ошибки", 0, 255);
}

void scanPoint(PacketReader& reader) {
    reader.integer("ID сканирования", 0, 65535);
    reader.integer("Проход", 1);
    reader.integer("Индекс точки", 0);
    reader.integer("Частота", kFmScanFirstChannel, kFmScanLastChannel,
                   [](int64_t n) { return hundredthsMhz(n); });
    reader.integer("RSSI", 0, 127, constantMeaning("дБмкВ"));
    reader.integer("SNR", 0, 127, constantMeaning("дБ"));
    reader.integer("Multipath", 0, 100, constantMeaning("%"));
    reader.integer("Смещение частоты", -128, 127, constantMeaning("кГц"));
    // Only bits 0 and 1 are shown. 2 gives "VALID=0, AFCRL=1".
    reader.integer("Флаги точки", 0, 3, [](int64_t n) {
        return "VALID=" + std::to_string(n & 1) + ", AFCRL=" + std::to_string((n >> 1) & 1);
    });
}

// The RDS data: flags and two byte counts in words, one space, then the PS
// bytes followed at once by the RadioText bytes and nothing else. The
// declared lengths are judged here, so no finish follows.
void rds(PacketReader& reader) {
    const auto flags = reader.integer("Флаги", 0, kRdsFlagsMax, rdsFlags);
    const auto psLength =
        reader.integer("Длина PS", 0, kFmPsMaxBytes, constantMeaning("Байт UTF-8; до 8 символов"));
    const auto textLength = reader.integer("Длина RadioText", 0, kFmRadioTextMaxBytes,
                                           constantMeaning("Байт UTF-8; до 64 символов"));
    // Without all three header values, the payload layout is unknown, so nothing after them is
    // read.
    if (!flags || !psLength || !textLength)
        return;
    if (!reader.separator())
        return;
    const bool synchronised = *flags & kRdsSynchronised;
    if (!rdsFlagsConsistent(*flags, *psLength, *textLength))
        reader.error("Флаги готовности RDS не соответствуют наличию текста.");
    const int64_t declared = *psLength + *textLength;
    const auto left = static_cast<int64_t>(reader.remaining());
    // A mismatch is only noted, and reading goes on. Declared 8 + 10 with 12 left: PS takes 8,
    // then RadioText finds 4 bytes and reports its own shortfall.
    if (left != declared)
        reader.error("Длина данных RDS: объявлено " + std::to_string(declared) + " байт (PS " +
                     std::to_string(*psLength) + " + RadioText " + std::to_string(*textLength) +
                     "), получено " + std::to_string(left) + ".");
    const auto ps = reader.text(*psLength, "PS · название станции", kFmPsMaxCharacters);
    const auto radioText = reader.text(*textLength, "RadioText · радиотекст", kFmRadioTextMaxCharacters);
    // Without synchronisation, the summary ignores whatever text was read.
    if (!synchronised) {
        reader.setSummary("Синхронизации RDS нет.");
        return;
    }
    reader.setSummary(
        "PS: " + (ps && !ps->empty() ? *ps : std::string("пока нет")) + ". " +
        (radioText && !radioText->empty() ? "Радиотекст получен." : "Радиотекст пока не получен."));
}

void describeSent(PacketReader& reader, int64_t command, std::string_view name) {
    const std::string& op = reader.operatorSign();
    // Only "=" or no operator is described. Any other operator stops decoding with an unknown
    // note.
    if (!op.empty() && op != "=") {
        reader.unknown("Для этой команды оператор «" + op + "» не описан.");
        return;
    }
    if (op.empty() &&
        std::find(kPlainRequests.begin(), kPlainRequests.end(), command) != kPlainRequests.end()) {
        reader.setSummary("Запрос: " + std::string(name) + ". Ответ от платформы передаётся отдельно.");
        if (reader.hasArguments())
            reader.integer("Индекс запроса", 0);
        reader.finish();
        return;
    }
    // This switch is reached with "=", or with no operator for a command outside kPlainRequests.
    switch (command) {
    case fmFrequency:
        bandFrequency(reader);
        reader.setSummary("Настройка радиоприёмника на указанную частоту.");
        break;
    case fmCurrentStation:
    case fmStoreStation:
    case fmStationDeleted:
        reader.integer("Номер станции", 1, kFmPresetSlots);
        break;
    case fmAutoSearch:
    case fmManualSearch:
        reader.integer("Направление поиска", 0, 1, seekDirection());
        break;
    default:
        // Returns before finish(), so the unread arguments are covered by the unknown note alone.
        reader.unknown("Команда распознана. Подробный разбор этой исходящей формы пока не описан.");
        return;
    }
    reader.finish();
}

void describeReceived(PacketReader& reader, int64_t command) {
    switch (command) {
    case fmQuality:
        quality(reader);
        break;
    case fmCurrentStation:
        // A reply may report 0, meaning no stored station is selected. A sent command requires 1
        // or more.
        reader.integer("Номер станции", 0, kFmPresetSlots, [](int64_t n) {
            return n == 0 ? std::string("Не выбрана сохранённая станция") : "Ячейка " + std::to_string(n);
        });
        bandFrequency(reader);
        break;
    case fmFrequency:
        bandFrequency(reader);
        break;
    case fmStationList:
        if (!storedStation(reader))
            return;
        break;
    case fmModule:
        reader.integer("Модель", 0, 2, listedMeaning({"Нет модуля", "RDA5807FP", "SI4741"}));
        reader.integer("Состояние модуля");
        break;
    case fmRdsData:
        // rds() checks the payload length itself, so finish() would add nothing.
        rds(reader);
        return;
    case fmScanState:
        scanState(reader);
        break;
    case fmScanPoint:
        scanPoint(reader);
        break;
    default:
        reader.unknown();
        return;
    }
    reader.finish();
}

} // namespace

// The header was parsed before any decoder runs, so the command value is always present here.
void describeRadio(PacketReader& reader) {
    const auto name = nameCommand(reader, kNames);
    if (!name)
        return;
    if (reader.sent())
        describeSent(reader, *reader.command(), *name);
    else
        describeReceived(reader, *reader.command());
}

} // namespace zelvo::inspection
