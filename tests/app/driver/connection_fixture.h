#pragma once

#include "app/components/preferences/preferences_provider.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/settings/backend/usb_timers.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <memory>
#include <string>
#include <vector>

namespace zelvo::testing {

using EventLog = std::vector<std::string>;

// The link's operations, logged instead of run.
class UsbLinkSpy : public UsbCustomHid {
public:
    explicit UsbLinkSpy(EventLog& log) : _log(log) {}
    void init() override { _log.push_back("init"); }
    void connectUsb() override { _log.push_back("connectUsb"); }
    void disconnectUsb() override { _log.push_back("disconnectUsb"); }
    void stopUsb() override { _log.push_back("stopUsb"); }
    void startAutoConnect() override { _log.push_back("startAutoConnect"); }
    void stopAutoConenct() override { _log.push_back("stopAutoConenct"); }
    void shutdown() override { _log.push_back("shutdown"); }

private:
    EventLog& _log;
};

// Logs "reset" when the section models are reset: the dispatcher's reset
// reaches the USB port timers on the way.
class ResetProbe : public UsbTimers {
public:
    explicit ResetProbe(EventLog& log) : UsbTimers(idleSender()), _log(log) {}
    void reset() override { _log.push_back("reset"); }

private:
    EventLog& _log;
};

// The connection state of one container, with the link replaced by a spy, the
// section models' reset logged, an in-memory preferences store, and a writer
// that logs "sent <text>" for every command that reaches it.
class ConnectionFixture : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        attachWriter(true, [this](const std::string& text) { log.push_back("sent " + text); });
    }

    std::vector<state::Override> overrides() override {
        return {
            state::overrideWith(
                usbTimersProvider,
                [this](state::ProviderContainer&) { return std::make_shared<ResetProbe>(log); }),
            state::overrideWith(
                usbCustomHidProvider,
                [this](state::ProviderContainer&) { return std::make_shared<UsbLinkSpy>(log); }),
            state::overrideWith(preferencesProvider,
                                [this](state::ProviderContainer&) -> std::shared_ptr<PreferencesStore> {
                                    return preferences;
                                }),
        };
    }

    ConnectionNotifier& connection() { return appRef.read(connectionState); }
    const ConnectionModel& model() { return connection().state(); }
    InterfaceConnectionNotifier& hid() { return appRef.read(usbHidProvider); }

    EventLog log;
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
};

} // namespace zelvo::testing
