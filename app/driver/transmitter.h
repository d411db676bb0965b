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

// The one way to the platform. Everything that sends holds one, read from
// `deviceCommandSenderProvider` when it is made: the link's own send, or what
// a test put in the provider's place. It is never empty, so a command is
// never dropped for want of a sender. A text goes as its UTF-8 bytes, byte for
// byte (a trailing blank included).
class DeviceCommandSender {
public:
    using Send = std::function<WorkState(std::span<const uint8_t> message, const SendRecord& record)>;

    // The USB HID link, on the UI thread. Records the message as `record`
    // says, then posts it whole to the link's writer. `ok` when the writer
    // took it; `error` when nothing was sent (no writer runs, or it refused
    // the message: longer than one report, or its queue is full). A console
    // record of a message that was not sent stays, marked as not sent
    // (`DataConsole::isNotSent`).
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
