/*
 * Explains CAN-bus messages for the packet inspector. Only a received command 0 is decoded. frames
 * reads the subtype and separator, takes the frame count from the first dataInfo byte, and then
 * reads each frame through frame. frame reads the ID and the data from the reader in wire order,
 * using the bit helpers of can_wire. Any read failure stops the walk where it is; out-of-range IDs
 * and extra trailing bytes are reported as errors alongside the fields.
 */
#include "app/protocol/inspection/decoders/can_packets.h"

#include "app/protocol/can_wire.h"
#include "app/protocol/inspection/decoders/decoder_support.h"

#include <array>
#include <cstdio>

namespace zelvo::inspection {

namespace {

constexpr std::array<CommandName, 7> kCommands = {{
    {0, "CAN-кадры"},
    {1, "Уведомление"},
    {2, "Настройки"},
    {3, "Состояние"},
    {4, "Скорость"},
    {5, "Фильтр"},
    {6, "Автомобиль"},
}};

constexpr SectionNames kNames{"CAN-шина → ", "Неизвестная команда CAN.", kCommands};

constexpr int64_t kFrames = 0;

std::string hexByte(uint8_t b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

std::string hexId(uint32_t id, CanIdType type) {
    return "0x" + canHexIdText(type, id);
}

// An empty frame shows a dash instead of an empty cell.
std::string hexData(const std::vector<uint8_t>& data) {
    if (data.empty())
        return "—";
    std::string text;
    for (uint8_t b : data) {
        if (!text.empty())
            text += ' ';
        text += hexByte(b);
    }
    return text;
}

// One frame: dataInfo, the little-endian identifier, the data bytes. False
// when the frame cannot be read to its end.
bool frame(PacketReader& reader, int k, uint8_t dataInfo) {
    const std::string number = std::to_string(k);
    const bool extended = canHeaderExtended(dataInfo);
    const CanIdType type = extended ? CanIdType::extended : CanIdType::standard;
    const int dlc = canHeaderDlc(dataInfo);
    reader.field("Кадр " + number + " · dataInfo", "0x" + hexByte(dataInfo),
                 std::string(extended ? "EXT · ID 29 бит" : "STD · ID 11 бит") + "; DLC " +
                     std::to_string(dlc));
    // A 4-bit DLC can claim up to 15 bytes. Past 8 the frame's length cannot be trusted, so
    // reading stops rather than misaligning the frames that follow.
    if (dlc > kCanMaxDataLength) {
        reader.error("Кадр " + number + ": DLC " + std::to_string(dlc) +
                     " превышает 8 байт классического CAN.");
        return false;
    }
    const auto idBytes = reader.bytes(canIdSize(extended), "ID кадра " + number);
    if (!idBytes)
        return false;
    const uint32_t id = canLittleEndianId(*idBytes);
    reader.field("Кадр " + number + " · ID", hexId(id, type),
                 std::string(extended ? "Расширенный" : "Стандартный") + " ID, little-endian");
    // An out-of-range ID is only flagged. Its byte length is known, so the data and the later
    // frames are still read.
    if (id > canMaxId(type))
        reader.error("Кадр " + number + ": ID выходит за диапазон " + (extended ? "29" : "11") + " бит.");
    const auto data = reader.bytes(dlc, "данные кадра " + number);
    if (!data)
        return false;
    reader.field("Кадр " + number + " · данные", hexData(*data),
                 std::to_string(dlc) +
                     " байт; автомобильные сигналы без подтверждённого описания не определяются");
    return true;
}

// A frame packet: the head "3 0 0 " and then up to seven frames packed back
// to back, their count in the top bits of the first dataInfo.
void frames(PacketReader& reader) {
    // Only subtype 0 has a described frame layout.
    if (reader.integer("Подтип", 0) != 0) {
        reader.unknown();
        return;
    }
    if (!reader.separator())
        return;
    const auto first = reader.bytes(1, "dataInfo первого кадра");
    if (!first)
        return;
    // The count comes from the first frame's header alone. Later headers' top bits are not checked
    // against it.
    const int count = canBatchFrameCount((*first)[0]);
    reader.field("Количество кадров", std::to_string(count), "Старшие 3 бита первого dataInfo");
    if (count == 0) {
        reader.error("В пакете CAN объявлено 0 кадров.");
        return;
    }
    // Frame 1 reuses the dataInfo already read for the count. Each later frame reads its own
    // header byte first.
    for (int k = 1; k <= count; ++k) {
        uint8_t dataInfo = (*first)[0];
        if (k > 1) {
            const auto next = reader.bytes(1, "dataInfo кадра " + std::to_string(k));
            if (!next)
                return;
            dataInfo = (*next)[0];
        }
        if (!frame(reader, k, dataInfo))
            return;
    }
    // Bytes past the declared frames are reported but not explained.
    if (reader.remaining() > 0)
        reader.error("После " + std::to_string(count) + " CAN-кадров осталось " +
                     std::to_string(reader.remaining()) + " лишних байт.");
    reader.setSummary("Принято " + std::to_string(count) +
                      " CAN-кадров в одном сообщении. Разобрана упаковка, ID и байты каждого кадра.");
}

} // namespace

void describeCan(PacketReader& reader) {
    if (!nameCommand(reader, kNames))
        return;
    // Outgoing CAN messages are named but never decoded.
    if (reader.sent()) {
        reader.unknown("Раздел CAN распознан; подробная расшифровка этой исходящей формы пока не описана.");
        return;
    }
    if (*reader.command() != kFrames) {
        reader.unknown();
        return;
    }
    frames(reader);
}

} // namespace zelvo::inspection
