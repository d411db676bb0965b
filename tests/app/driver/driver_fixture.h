#pragma once

#include "app/components/state/app_ref.h"
#include "app/components/state/provider.h"
#include "app/driver/command_msg.h"
#include "app/driver/data_console.h"
#include "app/driver/hid_writer_port.h"
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::testing {

// One app-wide container per test, reachable through `appRef`, and a writer
// port that keeps what it is given.
class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _container = std::make_unique<state::ProviderContainer>(overrides());
        appRef.set(_container.get());
    }
    void TearDown() override {
        detachHidWriterPort();
        appRef.releaseForTests();
        _container.reset();
    }

    virtual std::vector<state::Override> overrides() { return {}; }

    // The writer answers `accept`; `onWrite` runs inside the post, as a
    // platform that answers at once would.
    void attachWriter(bool accept = true, std::function<void(const std::string&)> onWrite = {}) {
        attachHidWriterPort([this, accept, onWrite](const HidOutgoing& message) {
            written.emplace_back(message.bytes.begin(), message.bytes.end());
            loggedAs.push_back(message.loggedAs ? std::optional(*message.loggedAs) : std::nullopt);
            if (onWrite)
                onWrite(std::string(message.bytes.begin(), message.bytes.end()));
            return accept;
        });
    }

    static CommandMsgRef received(std::string_view text) {
        return std::make_shared<const CommandMsg>(byteToCommandMsg(
            text.size(), reinterpret_cast<const uint8_t*>(text.data()), ExchangeInterface::usbHid));
    }

    static std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

    std::vector<std::vector<uint8_t>> written;
    // For each written message, the text a log of the exchange shows in its place.
    std::vector<std::optional<std::string>> loggedAs;

private:
    std::unique_ptr<state::ProviderContainer> _container;
};

} // namespace zelvo::testing
