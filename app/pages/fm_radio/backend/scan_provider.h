#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/driver/transmitter.h"
#include "app/pages/fm_radio/backend/scan_model.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// The band scan: starts and stops the platform's scanner, keeps it alive
// while the scanner is open, and gathers its state and point replies (section
// 7, commands 14 to 16) into the current pass, the maxima over all passes of
// one scan and the history of completed passes. Every finished result goes to
// the result callback. UI thread only.
class FmScanNotifier : public state::StateNotifier<FmScanData> {
public:
    using ResultCallback = std::function<void(const FmScanData&)>;

    // "7 14=2" while a scan runs and the scanner is open; the platform stops a
    // scan whose application has gone quiet.
    static constexpr std::chrono::milliseconds kKeepAlivePeriod{1000};
    static constexpr std::chrono::milliseconds kStartWatchdog{3000};
    static constexpr size_t kHistoryPasses = 32;

    static constexpr const char* kNoAnswerText = "Нет ответа сканера. Проверьте прошивку и подключение.";

    FmScanNotifier(bool connected, ResultCallback onResult, DeviceCommandSender sender = {},
                   clock::UiClock& clock = clock::UiClock::system());
    // Sends nothing: closing the scanner is the caller's `close`.
    ~FmScanNotifier() override;

    void open();
    // Stops a running scan and ends the keep-alive.
    void close();
    void start(int first, int last, int step, bool repeat);
    void stop();
    void setConnected(bool connected);
    void receive(std::string_view text);

    bool connected() const { return _connected; }
    bool isOpen() const { return _open; }
    void keep(state::Subscription subscription) { _connection = std::move(subscription); }

private:
    void takeState(const std::vector<int64_t>& v);
    void takePoint(const std::vector<int64_t>& v);
    void takeRefusal(const std::vector<int64_t>& v);
    void _publishResult();
    void send(const std::string& command);

    clock::UiClock& _clock;
    ResultCallback _onResult;
    DeviceCommandSender _sender;
    bool _connected;
    bool _open = false;
    // The scan the lists belong to: none until the first state reply with a
    // range, so that a scan reported under id 0 still gets its lists.
    std::optional<int> _scanId;
    FmScanPoints _lastPublished;
    int64_t _historyPass = 0;
    clock::Timer _keepAlive;
    clock::Timer _startWatchdog;
    state::Subscription _connection;
};

extern const state::Provider<FmScanNotifier> fmScanProvider;

} // namespace zelvo
