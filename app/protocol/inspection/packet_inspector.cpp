/*
 * Turns one message snapshot into a PacketDescription. A PacketReader parses the header first. If
 * that fails, only the header error notes are returned. Otherwise the section, the command and,
 * for sent messages, the operation are recorded as fields. The section's decoder from kDecoders
 * then reads the rest. Sections without a decoder, or numbers past the table, get the reader's
 * default unknown note.
 */
#include "app/protocol/inspection/packet_inspector.h"

#include "app/protocol/inspection/decoders/audio_packets.h"
#include "app/protocol/inspection/decoders/can_packets.h"
#include "app/protocol/inspection/decoders/external_control_packets.h"
#include "app/protocol/inspection/decoders/general_packets.h"
#include "app/protocol/inspection/decoders/radio_packets.h"
#include "app/protocol/inspection/decoders/system_packets.h"
#include "app/protocol/inspection/packet_reader.h"

#include <array>
#include <string_view>

namespace zelvo {

namespace {

// Indexed by section number, in step with kDecoders.
constexpr std::array<std::string_view, 8> kSectionNames = {
    "Система",   "Общие параметры",           "Шлюз",     "CAN-шина", "Звук",
    "Bluetooth", "Внешние кнопки и энкодеры", "FM-радио",
};

// The gateway (2) and Bluetooth (5) sections have no decoder.
constexpr std::array<void (*)(PacketReader&), 8> kDecoders = {
    inspection::describeSystem,
    inspection::describeGeneral,
    nullptr,
    inspection::describeCan,
    inspection::describeAudio,
    nullptr,
    inspection::describeExternalControl,
    inspection::describeRadio,
};
// Keeps the two tables parallel, so one bounds check on the section is valid for both.
static_assert(kDecoders.size() == kSectionNames.size());

// The header accepts only "=", "~" or "*" as an operator, so the fallback covers the case with no
// operator.
std::string operationMeaning(const std::string& op) {
    if (op == "=")
        return "Установка параметра";
    if (op == "~")
        return "Сброс параметра";
    if (op == "*")
        return "Запрос набора параметров";
    return "Команда или запрос данных";
}

} // namespace

PacketDescription inspectPacket(const PacketSnapshot& snapshot) {
    PacketReader reader(snapshot);
    if (!reader.header())
        return reader.result();

    // Header numbers are parsed without a sign, so the section is never negative. The index checks
    // below only need an upper bound.
    const int64_t section = *reader.section();
    const std::string sectionName = section < static_cast<int64_t>(kSectionNames.size())
                                        ? std::string(kSectionNames[static_cast<size_t>(section)])
                                        : "Неизвестный раздел";
    reader.setTitle(sectionName);
    reader.field("Раздел", std::to_string(section), sectionName);
    reader.field("Команда", std::to_string(*reader.command()), "Номер команды внутри раздела");
    if (reader.sent()) {
        const std::string& op = reader.operatorSign();
        reader.field("Операция", op.empty() ? "Без оператора" : op, operationMeaning(op));
    }

    const auto decoder =
        section < static_cast<int64_t>(kDecoders.size()) ? kDecoders[static_cast<size_t>(section)] : nullptr;
    if (decoder)
        decoder(reader);
    else
        reader.unknown();
    // The status is settled by the reader from the errors and unknown notes gathered along the
    // way.
    return reader.result();
}

} // namespace zelvo
