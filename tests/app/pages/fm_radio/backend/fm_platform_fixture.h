#pragma once

#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "sim/features/fm_radio.h"

#include "tests/app/driver/usb_link_fixture.h"
#include "tests/support/recording_preferences_store.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace zelvo::testing {

// The FM radio against the simulated platform over the real link, with the
// scan cache on an in-memory store; the radio's own timers run on a manual
// clock.
class FmPlatformFixture : public UsbLinkFixture {
protected:
    std::vector<state::Override> overrides() override {
        auto list = UsbLinkFixture::overrides();
        list.push_back(state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, clock));
        list.push_back(state::overrideWithValue<PreferencesStore>(fmScanPreferencesProvider, store));
        return list;
    }

    bool platformGot(const std::string& command) {
        const auto got = platformReceived();
        return std::find(got.begin(), got.end(), command) != got.end();
    }
    void radio(const std::function<void(sim::SimFmRadio&)>& change) { platform().inspect(change); }
    void scannerSide(const std::function<void(sim::SimFmScanner&)>& change) { platform().inspect(change); }
    // Whole passes at the platform's pace take seconds; these run in a fraction.
    void fastScanner() {
        scannerSide([](sim::SimFmScanner& s) {
            s.period = std::chrono::milliseconds(5);
            s.pointsPerTick = 8;
        });
    }

    std::shared_ptr<clock::ManualClock> clock = std::make_shared<clock::ManualClock>();
    std::shared_ptr<zelvo::testing::RecordingPreferencesStore> store =
        std::make_shared<zelvo::testing::RecordingPreferencesStore>();
};

} // namespace zelvo::testing
