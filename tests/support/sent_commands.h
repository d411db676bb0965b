#pragma once

#include "app/components/state/app_ref.h"
#include "app/components/state/provider.h"
#include "app/driver/transmitter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::testing {

// A road to the platform that takes every command and keeps its text in `sent`.
inline DeviceCommandSender keepingSender(std::vector<std::string>& sent) {
    return DeviceCommandSender([&sent](std::span<const uint8_t> message, const SendRecord&) {
        sent.emplace_back(message.begin(), message.end());
        return WorkState::ok;
    });
}

// A road to the platform that takes every command and keeps nothing.
inline DeviceCommandSender idleSender() {
    return DeviceCommandSender([](std::span<const uint8_t>, const SendRecord&) { return WorkState::ok; });
}

// `deviceCommandSenderProvider` of a test container, sending through `sender`.
inline state::Override senderOverride(DeviceCommandSender sender) {
    return state::overrideWithValue(deviceCommandSenderProvider,
                                    std::make_shared<DeviceCommandSender>(std::move(sender)));
}

// Sends `text` as a page does: through the sender of the app-wide container.
inline WorkState sendAsPage(std::string_view text, const SendRecord& record = SendRecord::asSent()) {
    return appRef.read(deviceCommandSenderProvider)(text, record);
}

} // namespace zelvo::testing
