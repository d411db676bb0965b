/*
 * Describes the chips the register tool can reach and the read exchange with the platform. A table
 * indexed by the chip number gives each chip's description, its address and data widths, and its
 * screen label. The widths give the digit counts stored in a NumberSystemsModel. The functions
 * below also build the "1 9 chip address" read command, classify incoming messages as notices or
 * read replies, and copy a reply's value into element 0 of the caller's list.
 */
#include "app/pages/top_bar/register/backend/register_model.h"

namespace zelvo {

namespace {

constexpr int64_t kRegisterSection = 1;
constexpr int64_t kRegisterCommand = 9;
constexpr int64_t kReadReply = 0;
// A read reply "1 9 0 address value" has five words, so the value is word 4.
constexpr size_t kReplyWords = 5;

struct Chip {
    const char* description;
    int addressBits;
    int dataBits;
    const char* screenLabel;
};

// Rows must follow the order of ControlDevice::Value, because index() is the row number; there are
// kCount (13) rows.
constexpr std::array<Chip, ControlDevice::kCount> kChips = {{
    {"I2C2 Цап Ak4440", 8, 8, "ЦАП AK4440"},
    {"I2C2 Цап Adau1962", 8, 8, "ЦАП ADAU1962"},
    {"I2C2 Цап Ak4458", 8, 8, "ЦАП AK4458"},
    {"I2C1 Фм радио Rda5807", 16, 16, "FM RDA5807"},
    {"I2C2 часы RTC DS3231", 8, 8, "Часы DS3231"},
    {"I2C2 Усилитель TAS3251", 8, 8, "Усилитель TAS3251"},
    {"I2C1 Фм радио SI4735", 16, 16, "FM SI4735"},
    {"SPI1 DSP ADAU1452", 16, 32, "DSP ADAU1452"},
    {"I2C2 EEPROM 24LC256", 16, 8, "EEPROM 24LC256"},
    {"SPI1 FLASH 25Q80DV", 16, 8, "Flash 25Q80DV"},
    {"I2C1 Усилитель TDF8551J", 8, 8, "Усилитель TDF8551J"},
    {"I2C2 ЦАП PCM1690", 8, 8, "ЦАП PCM1690"},
    {"STM32F405RGT6", 32, 32, "STM32F405"},
}};

} // namespace

std::string ControlDevice::description() const {
    return kChips[index()].description;
}
int ControlDevice::addressBits() const {
    return kChips[index()].addressBits;
}
int ControlDevice::dataBits() const {
    return kChips[index()].dataBits;
}
std::string ControlDevice::screenLabel() const {
    return kChips[index()].screenLabel;
}

const std::array<ControlDevice, ControlDevice::kCount>& ControlDevice::values() {
    static const std::array<ControlDevice, kCount> all = [] {
        // ControlDevice has no default constructor, so every slot starts as a placeholder and the
        // loop then sets slot i to chip i.
        std::array<ControlDevice, kCount> list{dacAk4440, dacAk4440, dacAk4440, dacAk4440, dacAk4440,
                                               dacAk4440, dacAk4440, dacAk4440, dacAk4440, dacAk4440,
                                               dacAk4440, dacAk4440, dacAk4440};
        for (int i = 0; i < kCount; ++i)
            list[i] = static_cast<Value>(i);
        return list;
    }();
    return all;
}

int64_t registerMax(int bits) {
    // For example, 8 bits give 255 and 32 bits give 4294967295; `bits` must stay below 63, or the
    // shift overflows.
    return (int64_t{1} << bits) - 1;
}

int hexDigits(int bits) {
    // Integer division: 8 bits give 2 digits and 32 give 8; every width in the table is a multiple
    // of 4.
    return bits / 4;
}

int decDigits(int bits) {
    // 8 bits give "255", so 3 digits; 16 give 5 and 32 give 10.
    return static_cast<int>(std::to_string(registerMax(bits)).size());
}

NumberSystemsModel NumberSystemsModel::getNew(ControlDevice device) {
    return {0,
            device,
            hexDigits(device.addressBits()),
            decDigits(device.addressBits()),
            hexDigits(device.dataBits()),
            decDigits(device.dataBits())};
}

std::string registerControlCmd(int64_t chip, int64_t address) {
    // Chip 7 at address 16 gives "1 9 7 16".
    return "1 9 " + std::to_string(chip) + " " + std::to_string(address);
}

bool isRegisterNotice(const CommandMsg& msg) {
    return msg.section == kRegisterSection && msg.command == kRegisterCommand &&
           (msg.value == kRegisterNotSupported || msg.value == kRegisterNotFound);
}

bool isRegisterReply(const CommandMsg& msg) {
    return msg.section == kRegisterSection && msg.command == kRegisterCommand && msg.value == kReadReply;
}

WorkState registerControlFilter(const CommandMsg& msg, std::vector<NumberSystemsModel>& list) {
    if (!isRegisterReply(msg))
        return WorkState::notFound;
    const auto address = msg.intAt(3);
    // A shorter reply has no value word, so it stays unset.
    const auto value = msg.split.size() >= kReplyWords ? msg.intAt(4) : std::nullopt;
    // An empty list has no element to take the value, so the reply counts as incomplete.
    if (!address || !value || list.empty())
        return WorkState::notComplete;
    // The address is only required to be readable here; it is not compared with the address that
    // was asked for.
    list[0].value = *value;
    return WorkState::complete;
}

} // namespace zelvo
