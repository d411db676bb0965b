/*
 * Builds the sender that carries outgoing messages to the USB HID writer port, recording each one
 * in the data console as its SendRecord says. DeviceCommandSender wraps any Send function and
 * passes text on as bytes without copying. The provider hands out the link's own sender.
 */
#include "app/driver/transmitter.h"

#include "app/driver/command_msg.h"
#include "app/driver/data_console.h"
#include "app/driver/hid_writer_port.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace zelvo {

namespace {

// Both views reinterpret the same memory without copying, so each is valid only while its source
// is.
std::string_view asText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

WorkState sendOverLink(std::span<const uint8_t> message, const SendRecord& record) {
    // loggedAs stays null unless the message is masked, so the writer logs the bytes themselves.
    HidOutgoing outgoing{message, nullptr};
    CommandMsgRef recorded;
    switch (record.mode) {
    case SendRecord::Mode::asSent:
        recorded = std::make_shared<const CommandMsg>(stringToCommandMsg(asText(message), record.interface));
        break;
    case SendRecord::Mode::masked:
        recorded = std::make_shared<const CommandMsg>(stringToCommandMsg(record.mask, record.interface));
        // Points into the caller's record, which outlives this call.
        outgoing.loggedAs = &record.mask;
        break;
    case SendRecord::Mode::none:
        break;
    }
    // Recorded before it is posted, so the console shows a command even when
    // no link is open and it goes nowhere.
    if (recorded)
        dataConsole().addMessage(recorded);
    const WorkState result = postToHidWriter(outgoing) ? WorkState::ok : WorkState::error;
    // With Mode::none there is no record, so nothing is marked.
    if (recorded && result != WorkState::ok)
        dataConsole().markNotSent(recorded);
    return result;
}

} // namespace

SendRecord SendRecord::asSent(ExchangeInterface interface) {
    return {Mode::asSent, {}, interface};
}

SendRecord SendRecord::masked(std::string mask, ExchangeInterface interface) {
    return {Mode::masked, std::move(mask), interface};
}

SendRecord SendRecord::none() {
    return {Mode::none, {}, ExchangeInterface::usbHid};
}

DeviceCommandSender DeviceCommandSender::link() {
    return DeviceCommandSender(sendOverLink);
}

DeviceCommandSender::DeviceCommandSender(Send send) : _send(std::move(send)) {
    // Refused here so that operator() can call _send without a check.
    if (!_send)
        throw std::invalid_argument("DeviceCommandSender: no road to the platform");
}

WorkState DeviceCommandSender::operator()(std::string_view text, const SendRecord& record) const {
    return _send(asBytes(text), record);
}

WorkState DeviceCommandSender::operator()(std::span<const uint8_t> message, const SendRecord& record) const {
    return _send(message, record);
}

const state::Provider<DeviceCommandSender>
    deviceCommandSenderProvider("deviceCommandSenderProvider", [](state::ProviderContainer&) {
        return std::make_shared<DeviceCommandSender>(DeviceCommandSender::link());
    });

} // namespace zelvo
