/*
 * Sends the platform's two log commands and turns each reply into exactly one callback. Both
 * public requests go through one helper, which starts a one-shot timer and a device exchange side
 * by side over a shared pending record. A finished flag in that record lets only the first of the
 * two call back. Totals take the filter's single element; details hand over the whole row list.
 */
#include "app/pages/top_bar/log/backend/log_repository.h"

#include "app/driver/device_response.h"

#include <memory>

namespace zelvo {

namespace {

// One request with its own time-out: the answer, or the time-out, whichever
// comes first, calls back; the other is dropped.
template <class T, class Result>
void request(const DeviceCommandSender& send, clock::UiClock& clock, ResponseFilter<T> filter,
             std::string command, std::optional<T> standard, std::function<Result(std::vector<T>&)> take,
             std::function<void(std::optional<Result>)> done) {
    // Shared by the timer's callback and the answer's callback; `finished` marks that one of them
    // has already called back.
    struct Pending {
        bool finished = false;
        clock::Timer timeout;
        std::function<void(std::optional<Result>)> done;
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->timeout = clock.singleShot(kLogRequestTimeout, [pending] {
        // std::exchange sets the flag and returns its old value, so whichever path arrives second
        // sees true and returns.
        if (std::exchange(pending->finished, true))
            return;
        // Moved out before the call, so the record no longer holds the callback or its captures
        // afterwards.
        auto done = std::move(pending->done);
        done(std::nullopt);
    });
    deviceResponse<T>(
        send, std::move(filter), std::move(command),
        [pending, take = std::move(take)](DeviceResponseResult<T> result) {
            // An incomplete exchange leaves the answer to the time-out.
            if (!result.complete || std::exchange(pending->finished, true))
                return;
            // The answer won, so the timer is stopped rather than left to fire into a finished
            // record.
            pending->timeout.cancel();
            auto done = std::move(pending->done);
            done(take(result.list));
        },
        std::move(standard));
}

} // namespace

// The totals filter writes element 0 before it reports complete, so front() is the latest totals
// reply.
void PlatformLogRepository::totals(std::function<void(std::optional<ExchangeTotalLogModel>)> done) {
    request<ExchangeTotalLogModel, ExchangeTotalLogModel>(
        _send, _clock, totalLogFilter, "1 8 0", totalLogDefault(),
        [](std::vector<ExchangeTotalLogModel>& list) { return list.front(); }, std::move(done));
}

// The rows are moved out of the exchange's list in the order the filter appended them.
void PlatformLogRepository::details(std::function<void(std::optional<Rows>)> done) {
    request<ExchangeDetailLogModel, Rows>(
        _send, _clock, deatiledLogFilter, "1 8 1", std::nullopt, [](Rows& list) { return std::move(list); },
        std::move(done));
}

const state::Provider<PlatformLogRepository>
    platformLogRepositoryProvider("platformLogRepositoryProvider", [](state::ProviderContainer& c) {
        return std::make_shared<PlatformLogRepository>(c.read(deviceCommandSenderProvider),
                                                       c.read(clock::uiClockProvider));
    });

// For example, "12" gives true, while "0", "-3" and text that readInteger cannot read all give
// false.
bool logCountPositive(const std::string& text) {
    return readInteger(text).value_or(0) > 0;
}

bool logHasFailures(const ExchangeDetailLogModel& row) {
    return logCountPositive(row.errors) || logCountPositive(row.timeouts) ||
           logCountPositive(row.queueTimeouts) || logCountPositive(row.noLink);
}

} // namespace zelvo
