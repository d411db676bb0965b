// Messages from the platform, as the link hands them over, through the
// application's dispatcher and every section receiver behind it; the UI clock
// moves on and the link goes down and up in between. Every input runs on a
// provider container of its own, destroyed at the end of the input as at
// quit, whatever state the input left: nothing may be sent then.
//
// Input: a sequence of records.
//   0x01 t      the UI clock moves on by t × 25 ms (due timers fire)
//   0x02        the link goes down, or comes up again
//   0x03 n ...  one message of the next n bytes, whatever they are
//   otherwise   one message of the bytes up to the next line feed
// A message is cut to the length the link reassembles at most.

#include "app/components/clock/ui_clock.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/preferences/preferences_store.h"
#include "app/components/state/app_ref.h"
#include "app/driver/command_msg.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"
#include "app/driver/hid_report.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/audio_out_preferences.h"
#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_provider.h"
#include "fuzz/fuzz_input.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace {

using namespace zelvo;

constexpr uint8_t kAdvanceClock = 0x01;
constexpr uint8_t kToggleLink = 0x02;
constexpr uint8_t kRawMessage = 0x03;
constexpr std::chrono::milliseconds kClockStep{25};

// Set while the container is destroyed: nothing may be sent then.
bool tearingDown = false;

// The application's sender, which ends the run when anything is sent while the
// container is destroyed: a destructor that sends fails where a sender that
// throws would end the program.
WorkState send(std::span<const uint8_t> message, const SendRecord& record) {
    if (tearingDown) {
        const std::string command(message.begin(), message.end());
        std::fprintf(stderr, "sent while the providers are destroyed: %s\n", command.c_str());
        std::abort();
    }
    static const DeviceCommandSender link = DeviceCommandSender::link();
    return link(message, record);
}

class Run {
public:
    Run() {
        auto store = std::make_shared<MemoryPreferencesStore>();
        _container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            state::overrideWithValue(deviceCommandSenderProvider,
                                     std::make_shared<DeviceCommandSender>(send)),
            state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, _clock),
            state::overrideWithValue<PreferencesStore>(preferencesProvider, store),
            state::overrideWithValue<PreferencesStore>(audioOutPreferencesProvider, store),
            state::overrideWithValue<PreferencesStore>(fmScanPreferencesProvider, store),
        });
        appRef.set(_container.get());
        linkUp();
        // The FM page with its scanner open, as when scan replies matter most.
        _container->read(fmRadioPrdr).startMonitoring();
        _container->read(fmScanProvider).open();
    }

    // As at quit: the container goes while the handle still leads to it.
    ~Run() {
        tearingDown = true;
        _container.reset();
        tearingDown = false;
        appRef.releaseForTests();
        QCoreApplication::sendPostedEvents();
    }

    void feed(std::span<const uint8_t> input) {
        using zelvo::fuzz::takeByte;
        while (!input.empty()) {
            const uint8_t head = input.front();
            if (head == kAdvanceClock) {
                takeByte(input);
                _clock->advance(kClockStep * takeByte(input));
            } else if (head == kToggleLink) {
                takeByte(input);
                if (_container->read(connectionState).state().generalStatus == WorkState::connected)
                    _container->read(connectionState).deviceDisconnected();
                else
                    linkUp();
            } else if (head == kRawMessage) {
                takeByte(input);
                const uint8_t length = takeByte(input);
                deliver(zelvo::fuzz::takeBytes(input, length));
            } else {
                deliver(zelvo::fuzz::takeLineBytes(input));
            }
            QCoreApplication::sendPostedEvents();
        }
    }

private:
    // What the link does when it finds the platform: the models start over.
    void linkUp() {
        distributor().setDefault();
        _container->read(connectionState)
            .copyWith({.generalStatus = WorkState::connected,
                       .statusUsbHid = WorkState::connected,
                       .txInterface = ExchangeInterface::usbHid,
                       .rxinterface = ExchangeInterface::usbHid});
    }

    void deliver(std::span<const uint8_t> message) {
        const size_t length = std::min(message.size(), kHidMaxMessage);
        distributor().receiver(std::make_shared<const CommandMsg>(
            byteToCommandMsg(length, message.data(), ExchangeInterface::usbHid)));
    }

    std::shared_ptr<clock::ManualClock> _clock = std::make_shared<clock::ManualClock>();
    std::unique_ptr<state::ProviderContainer> _container;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    zelvo::fuzz::startCoreApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run;
    run.feed(std::span<const uint8_t>(data, size));
    return 0;
}
