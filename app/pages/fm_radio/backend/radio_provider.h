#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"
#include "app/pages/fm_radio/backend/radio_model.h"

#include <chrono>
#include <string>

namespace zelvo {

// The tuner: sends the section-7 tuner commands, takes the tuner replies and
// runs three timers — the module poll, the tuning debounce and the
// confirmation watchdog. While disconnected nothing is sent and every reply is
// ignored. UI thread only.
class FmRadioModelNotifier : public state::StateNotifier<FmRadioModel> {
public:
    // "7 6" while the module is not yet reported.
    static constexpr std::chrono::milliseconds kPollPeriod{2000};
    // A burst of tuning requests (a dragged slider, a turned knob) becomes one
    // "7 5=" for the last frequency.
    static constexpr std::chrono::milliseconds kTuneDebounce{120};
    static constexpr std::chrono::milliseconds kTuneWatchdog{3000};
    // An automatic search may sweep the whole band.
    static constexpr std::chrono::milliseconds kSeekWatchdog{38000};
    static constexpr double kFrequencyStep = 0.05; // MHz, the tuning grid

    static constexpr const char* kNoConfirmationText = "Нет подтверждения настройки. Обновите данные.";

    FmRadioModelNotifier(bool connected, DeviceCommandSender sender,
                         clock::UiClock& clock = clock::UiClock::system());
    ~FmRadioModelNotifier() override;

    void startMonitoring();
    void stopMonitoring();
    // Asks the platform for the module, settings, station list and, unless an
    // operation is under way, frequency and current station.
    void refresh();
    void setConnected(bool connected);
    void reset();

    void setFreqency(double mhz);
    void stepFrequency(int steps);
    void radioAutoSearchUp();
    void radioAutoSearchDown();
    void radioManualSearchUp();
    void radioManualSearchDown();
    void selectPreset(int slot);
    void savePreset(int slot);

    // Two frequencies are the same when they round to the same 10 kHz.
    static bool checkEquality(double a, double b);

    void receive(const CommandMsg& msg);
    // A frequency the platform reports.
    void getFreqency(double mhz);

    bool connected() const { return _connected; }
    bool monitoring() const { return _monitoring; }
    // The link's state as `fmRadioPrdr` follows it.
    void keep(state::Subscription subscription) { _connection = std::move(subscription); }

private:
    bool _available() const;
    static FmRadioModel _empty();
    bool idle() const;
    void _begin(bool seek = false, double target = 0.0);
    void _watchCompletion(bool seek = false);
    void _search(bool up, bool automatic);
    void takeQuality(const std::vector<int64_t>& values);
    void takePreset(const std::vector<std::string>& words, const CommandMsg& msg);
    void send(const std::string& command);

    clock::UiClock& _clock;
    DeviceCommandSender _sender;
    bool _connected;
    bool _monitoring = false;
    clock::Timer _poll;
    clock::Timer _watchdog;
    clock::Timer _debounce;
    state::Subscription _connection;
};

extern const state::Provider<FmRadioModelNotifier> fmRadioPrdr;

} // namespace zelvo
