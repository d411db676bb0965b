#pragma once

#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// The platform's exchange totals, words 4 to 11 of its "1 8 0" reply, as
// text. `status`: "0" no errors, "1" errors present, anything else unknown.
struct ExchangeTotalLogModel {
    std::string status, interfaces, errors, busy, timeouts, ok, queueTimeouts, noLink;
    bool operator==(const ExchangeTotalLogModel&) const = default;
};

// One operation row of the "1 8 1" reply. `code` is kept as it came ("07"
// stays "07"); `name` is the label of its operation code. Counters stay text.
struct ExchangeDetailLogModel {
    std::string code, name, errors, busy, timeouts, ok, queueTimeouts, noLink;
    bool operator==(const ExchangeDetailLogModel&) const = default;
};

// Totals with every field "0".
ExchangeTotalLogModel totalLogDefault();

// The platform's operation codes; it sends a code as the value's index.
// Labels are the platform's own, also where one does not match its name.
enum class ExchnageLogCode {
    empty,
    dacWrite,
    dacRead,
    dspWrite,
    dspRead,
    eepromWrite,
    eepromRead,
    flashWrite,
    flashRead,
    i2c2Write,
    i2c2Read,
    spi2Write,
    spi2Read,
    radioWrite,
    radioRead,
    i2c1Write,
    i2c1Read,
    usbSoundWrite,
    usbSoundRead,
    displayLcdWrite,
    displayOledWrite,
    rtcWrite,
    rtcRead,
    usbHidWrite,
    usbCdcWrite,
    uart1BluetoothRead,
    uart1BluetoorhWrite,
    uart2RfRead,
    uart2RfWrite,
    uart3ArduinoRead,
    uart3ArduinoWrite,
    uart5NextionRead,
    uart5NextionWrite,
    miniDspWrite,
    miniDspRead,
    stmFlashLock,
    stmFlashUnlock,
    stmFlshErase,
    stmFlashWrite,
    stmFlashRead,
    canSend,
    canRead,
};
inline constexpr int kExchangeLogCodeCount = 42;

// The display name of a code; the code must be one of the 42.
std::string label(ExchnageLogCode code);

// Reply filters of the two exchanges of command 8. Totals: a value-0 reply
// of at least 11 words replaces element 0 and completes. Details: a value-1
// row of at least 10 words with a code 0..41 is appended; value 2 completes.
// Everything else changes nothing.
WorkState totalLogFilter(const CommandMsg& msg, std::vector<ExchangeTotalLogModel>& list);
WorkState deatiledLogFilter(const CommandMsg& msg, std::vector<ExchangeDetailLogModel>& list);

} // namespace zelvo
