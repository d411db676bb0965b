#pragma once

#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {

// The chips the register tool reaches; the index is the chip number sent to
// the platform. Widths bound every address (0 .. 2^addressBits − 1) and value
// (0 .. 2^dataBits − 1); all numbers are 64-bit.
class ControlDevice {
public:
    enum Value {
        dacAk4440,
        dacAdau1962,
        dacAk4458vn,
        fmRadioRda5807,
        rtcDs3231,
        amplifierTAS321,
        fmRadioSi4735,
        dspAdau1452,
        eeprom24lc256,
        flash25q80dv,
        amplifierTdf8551J,
        dacPcm1690,
        stm32f405,
    };
    static constexpr int kCount = 13;

    constexpr ControlDevice(Value value) : _value(value) {}
    constexpr operator Value() const { return _value; }

    int index() const { return static_cast<int>(_value); }
    std::string description() const;
    int addressBits() const;
    int dataBits() const;
    // The chip's name in the register screen's list.
    std::string screenLabel() const;

    static const std::array<ControlDevice, kCount>& values();

private:
    Value _value;
};

// The largest number of `bits` bits.
int64_t registerMax(int bits);
// Digits of the largest number of `bits` bits: bits ÷ 4 hexadecimal, and the
// decimal digits of 2^bits − 1.
int hexDigits(int bits);
int decDigits(int bits);

// A read result: the value and the chip's digit counts.
struct NumberSystemsModel {
    int64_t value = 0;
    ControlDevice device = ControlDevice::dacAk4440;
    int addressHexDigits = 0;
    int addressDecDigits = 0;
    int dataHexDigits = 0;
    int dataDecDigits = 0;

    // The record of `device` with value 0.
    static NumberSystemsModel getNew(ControlDevice device);
    bool operator==(const NumberSystemsModel&) const = default;
};

// The platform's notices in place of a read reply: the chosen chip is not
// supported, or not found.
inline constexpr int64_t kRegisterNotSupported = 2;
inline constexpr int64_t kRegisterNotFound = 3;
bool isRegisterNotice(const CommandMsg& msg);
// A read reply of any form: section 1, command 9, value 0.
bool isRegisterReply(const CommandMsg& msg);

// "1 9 chip address".
std::string registerControlCmd(int64_t chip, int64_t address);

// Takes a read reply "1 9 0 address value": replaces element 0 with the
// value and completes. Anything else is `notFound` (not a read reply) or
// `notComplete` (a reply without a readable address and value).
WorkState registerControlFilter(const CommandMsg& msg, std::vector<NumberSystemsModel>& list);

} // namespace zelvo
