#include "sim/firmware_server/stand_in_eeprom.h"

#include <QByteArray>
#include <QFile>

#include <stdexcept>

// Qt's resource macro must stand outside every namespace.
static void initStandInEepromResource() {
    Q_INIT_RESOURCE(q40_eeprom);
}

namespace zelvo::sim {

namespace {

constexpr const char* kStandInResource = ":/q40/q40_eeprom.b64";
constexpr const char* kStandInOrigin = "образ-заглушка симулятора";

} // namespace

Q40EepromImage standInEepromImage() {
    // The library is static: its resources are registered on first use.
    static const bool registered = (initStandInEepromResource(), true);
    (void)registered;
    QFile resource(kStandInResource);
    if (!resource.open(QIODevice::ReadOnly))
        throw std::logic_error("the stand-in EEPROM image is missing");
    // The text is wrapped in lines; base64 itself allows no other character.
    QByteArray text = resource.readAll();
    text.removeIf([](char c) { return c == '\n' || c == '\r'; });
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::logic_error("the stand-in EEPROM image is not base64");
    const auto packed = std::span(reinterpret_cast<const uint8_t*>(decoded.decoded.constData()),
                                  static_cast<size_t>(decoded.decoded.size()));
    try {
        Q40EepromImage image = Q40EepromImage::checked(Q40FirmwarePackage::_unpack(packed), kStandInOrigin);
        if (image.crc != kStandInEepromCrc)
            throw std::logic_error("the stand-in EEPROM image is not the one built");
        return image;
    } catch (const FirmwareFailure& failure) {
        throw std::logic_error(std::string("the stand-in EEPROM image breaks a rule: ") + failure.what());
    }
}

} // namespace zelvo::sim
