#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/log/backend/log_snapshot.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelvo {

// How long a log request waits for its whole reply.
inline constexpr std::chrono::milliseconds kLogRequestTimeout{3000};

// Reads the platform's exchange counters on demand; keeps nothing. Each
// request calls back once, on the UI thread: with its result, or with nothing
// when no whole reply came within `kLogRequestTimeout` (what arrived by then
// is discarded).
class PlatformLogRepository {
public:
    using Rows = std::vector<ExchangeDetailLogModel>;

    PlatformLogRepository(DeviceCommandSender send, clock::UiClock& clock)
        : _send(std::move(send)), _clock(clock) {}

    // "1 8 0".
    void totals(std::function<void(std::optional<ExchangeTotalLogModel>)> done);
    // "1 8 1"; the rows in arrival order, up to the end marker "1 8 2".
    void details(std::function<void(std::optional<Rows>)> done);

private:
    DeviceCommandSender _send;
    clock::UiClock& _clock;
};

extern const state::Provider<PlatformLogRepository> platformLogRepositoryProvider;

// True for an integer above 0; any other text counts as 0.
bool logCountPositive(const std::string& text);
// Errors, time-outs, queue time-outs or missing links; busy and ok do not count.
bool logHasFailures(const ExchangeDetailLogModel& row);

} // namespace zelvo
