#pragma once

#include "app/components/state/provider.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/command_msg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The tool's one road to the platform, on the UI thread. Every command goes to
// the USB HID writer whatever interface labels its console record; the result
// tells whether the writer took it (`ok`) or nothing was sent (`error`: no
// writer runs, or it refused the message).

// Posts a text as its UTF-8 bytes, a byte list unchanged, a record as its text.
WorkState sendData(std::string_view text);
WorkState sendData(std::vector<uint8_t> bytes);
WorkState sendData(const CommandMsg& msg);

// Records the command in the console (sent direction, labelled with
// `interface`), then sends it. The record stays in the console when nothing
// could be sent, marked as not sent (`DataConsole::isNotSent`).
WorkState transmitter(std::string_view text, ExchangeInterface interface = ExchangeInterface::usbHid);
// Records the message with its direction set to `send`, then sends its text.
WorkState transmitter(CommandMsg msg);
// Raw bytes are sent without a console record.
WorkState transmitter(std::vector<uint8_t> bytes);

// Raw frames (firmware upload) to the writer, never recorded.
WorkState transmitByte(std::vector<uint8_t> bytes);

// The function through which pages send a command text: `transmitter` with
// the default interface.
using DeviceCommandSender = std::function<void(const std::string& command)>;
extern const state::Provider<DeviceCommandSender> deviceCommandSenderProvider;

} // namespace zelvo
