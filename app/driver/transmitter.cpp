#include "app/driver/transmitter.h"

#include "app/driver/data_console.h"
#include "app/driver/hid_writer_port.h"

#include <memory>
#include <utility>

namespace zelvo {

namespace {
WorkState posted(bool accepted) {
    return accepted ? WorkState::ok : WorkState::error;
}

// Records the message, sends it, and marks the record when nothing left.
template <class Send> WorkState recordAndSend(const CommandMsgRef& record, Send send) {
    DataConsole& console = dataConsole();
    console.addMessage(record);
    const WorkState result = send();
    if (result != WorkState::ok)
        console.markNotSent(record);
    return result;
}
} // namespace

WorkState sendData(std::string_view text) {
    return posted(postToHidWriter(std::vector<uint8_t>(text.begin(), text.end())));
}

WorkState sendData(std::vector<uint8_t> bytes) {
    return posted(postToHidWriter(std::move(bytes)));
}

WorkState sendData(const CommandMsg& msg) {
    return sendData(std::string_view(msg.text));
}

WorkState transmitter(std::string_view text, ExchangeInterface interface) {
    return recordAndSend(std::make_shared<const CommandMsg>(stringToCommandMsg(text, interface)),
                         [text] { return sendData(text); });
}

WorkState transmitter(CommandMsg msg) {
    msg.direction = ExchangeDirection::send;
    auto record = std::make_shared<const CommandMsg>(std::move(msg));
    return recordAndSend(record, [&record] { return sendData(*record); });
}

WorkState transmitter(std::vector<uint8_t> bytes) {
    return sendData(std::move(bytes));
}

WorkState transmitByte(std::vector<uint8_t> bytes) {
    return sendData(std::move(bytes));
}

const state::Provider<DeviceCommandSender>
    deviceCommandSenderProvider("deviceCommandSenderProvider", [](state::ProviderContainer&) {
        return std::make_shared<DeviceCommandSender>(
            [](const std::string& command) { transmitter(command); });
    });

} // namespace zelvo
