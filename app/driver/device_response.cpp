/*
 * Implements the listen-then-send step behind deviceResponse. One shared record holds the
 * acceptor, the finish callback, the stream subscription and the timer. Whichever comes first, an
 * accepted message or the timer, settles it through endResponse. The subscription is made before
 * send is called, and the timer is armed only after send returns.
 */
#include "app/driver/device_response.h"

#include "app/components/clock/ui_clock.h"
#include "app/components/state/app_ref.h"
#include "app/driver/distributor.h"

namespace zelvo::detail {

namespace {
struct PendingResponse {
    std::function<bool(const CommandMsg&)> accept;
    std::function<void(bool)> finish;
    state::Subscription subscription;
    clock::Timer limit;
    bool finished = false;
};

void endResponse(const std::shared_ptr<PendingResponse>& pending, bool complete) {
    // The finished flag lets the first ending win, so a later call from the timer or the listener
    // does nothing and finish runs once.
    if (pending->finished)
        return;
    pending->finished = true;
    pending->subscription.cancel();
    pending->limit.cancel();
    pending->finish(complete);
}
} // namespace

void listenForResponse(std::function<bool(const CommandMsg&)> accept, const std::function<void()>& send,
                       std::function<void(bool complete)> finish) {
    auto pending = std::make_shared<PendingResponse>();
    pending->accept = std::move(accept);
    pending->finish = std::move(finish);
    // The stream's listener owns the request; the limit only looks it up, so
    // a request that completed early is already gone when the limit passes.
    pending->subscription = distributor().rxController().stream().listen([pending](const CommandMsgRef& msg) {
        // A null message is skipped, and a message arriving after the end never reaches accept.
        if (!pending->finished && msg && pending->accept(*msg))
            endResponse(pending, true);
    });
    send();
    pending->limit =
        appRef.read(clock::uiClockProvider)
            .singleShot(kDeviceResponseListenLimit, [weak = std::weak_ptr<PendingResponse>(pending)]() {
                if (auto pending = weak.lock())
                    endResponse(pending, false);
            });
}

} // namespace zelvo::detail
