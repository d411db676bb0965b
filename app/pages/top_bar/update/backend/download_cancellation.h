#pragma once

#include "app/components/state/listener_list.h"
#include "app/firmware/firmware_failure.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace zelvo {

// A one-shot cancel signal for one download. The controller makes it when a
// download starts and forgets it when the download ends; it is shared by
// pointer with the transfer. UI thread only.
class Q40DownloadCancellation {
public:
    // Fires the signal; a second call does nothing.
    void cancel();
    bool isCancelled() const { return _cancelled; }

    // Told once, when the signal fires; a listener added after that is never told.
    state::Subscription onCancel(std::function<void()> listener);

    // Runs `work` and gives `done` whichever ends first: the work's result, or
    // the signal as the failure Q40DownloadCancelled. A result of the work that
    // comes after the signal is dropped. The signal's failure is delivered on a
    // later turn of the event loop, never inside `cancel`; a signal that has
    // already fired ends the run the same way without starting the work.
    template <class T>
    static void run(const std::shared_ptr<Q40DownloadCancellation>& cancellation,
                    const std::function<void(FirmwareCallback<T>)>& work, FirmwareCallback<T> done);

private:
    bool _cancelled = false;
    state::ListenerList<bool> _listeners;
};

namespace detail {
// Hands `fn` to the UI thread's event loop.
void postToEventLoop(std::function<void()> fn);
} // namespace detail

template <class T>
void Q40DownloadCancellation::run(const std::shared_ptr<Q40DownloadCancellation>& cancellation,
                                  const std::function<void(FirmwareCallback<T>)>& work,
                                  FirmwareCallback<T> done) {
    struct Run {
        bool finished = false;
        state::Subscription signal;
        FirmwareCallback<T> done;
        void finish(FirmwareResult<T> result) {
            if (finished)
                return;
            finished = true;
            signal.cancel();
            done(std::move(result));
        }
    };
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    if (!cancellation) {
        work([run](FirmwareResult<T> result) { run->finish(std::move(result)); });
        return;
    }
    // The run ends when the signal fires; only the delivery waits for the
    // event loop, so a result of the work that comes meanwhile is dropped.
    auto cancelled = [run] {
        if (run->finished)
            return;
        run->finished = true;
        run->signal.cancel();
        detail::postToEventLoop([run] { run->done(Q40DownloadCancelled()); });
    };
    if (cancellation->isCancelled()) {
        cancelled();
        return;
    }
    run->signal = cancellation->onCancel(cancelled);
    work([run](FirmwareResult<T> result) { run->finish(std::move(result)); });
}

} // namespace zelvo
