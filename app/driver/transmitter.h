#pragma once

#include "app/components/state/provider.h"
#include "app/dataBase/device_constants.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zelvo {

// How the console records an outgoing message. The simulated platform's
// exchange log shows what the console shows, or the message when the console
// records nothing.
struct SendRecord {
    enum class Mode {
        asSent, // the message itself
        masked, // `mask` in its place: the platform gets the whole message,
                // the console and the exchange log only the mask
        none,   // nothing (raw firmware frames, the link's own notices)
    };

    Mode mode = Mode::asSent;
    std::string mask;
    // Labels the console record only: every message goes to the USB HID writer.
    ExchangeInterface interface = ExchangeInterface::usbHid;

    static SendRecord asSent(ExchangeInterface interface = ExchangeInterface::usbHid);
    static SendRecord masked(std::string mask, ExchangeInterface interface = ExchangeInterface::usbHid);
    static SendRecord none();
};

// The tool's one road to the platform, on the UI thread. Records the message
// as `record` says, then posts it whole to the USB HID link's writer. `ok`
// when the writer took it; `error` when nothing was sent (no writer runs, or
// it refused the message: longer than one report, or its queue is full). A
// console record of a message that was not sent stays, marked as not sent
// (`DataConsole::isNotSent`).
WorkState sendCommand(std::span<const uint8_t> message, const SendRecord& record);
// A text goes as its UTF-8 bytes, byte for byte (a trailing blank included).
WorkState sendCommand(std::string_view text, const SendRecord& record = SendRecord::asSent());

// `sendCommand` of a text recorded as sent, labelled with `interface`.
WorkState transmitter(std::string_view text, ExchangeInterface interface = ExchangeInterface::usbHid);
// `sendCommand` of a raw frame (firmware upload), never recorded.
WorkState transmitByte(std::span<const uint8_t> bytes);

// The sender pages and notifiers hold, read from `deviceCommandSenderProvider`:
// the link's `sendCommand`, or what a test put in the provider's place. It is
// never empty, so a command is never dropped for want of a sender.
class DeviceCommandSender {
public:
    using Send = std::function<WorkState(std::span<const uint8_t> message, const SendRecord& record)>;

    // `sendCommand`.
    static DeviceCommandSender link();
    // Any other road; an empty function is refused (std::invalid_argument).
    explicit DeviceCommandSender(Send send);

    WorkState operator()(std::string_view text, const SendRecord& record = SendRecord::asSent()) const;
    WorkState operator()(std::span<const uint8_t> message, const SendRecord& record) const;

private:
    Send _send;
};

extern const state::Provider<DeviceCommandSender> deviceCommandSenderProvider;

} // namespace zelvo
