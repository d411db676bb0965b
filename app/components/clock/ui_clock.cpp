/*
 * Implements the timer handles and two kinds of clock: steady time with QTimer-backed timers for
 * the program and for threads, and a queue-driven ManualClock for tests. Each timer shares a
 * Timer::State with the clock that made it. The clock sets `stop`, and Timer::cancel clears
 * `alive` and runs `stop` once. Both the QTimer slot and ManualClock::advanceTo check `alive`
 * before firing, and they mark a single shot dead before its callback runs. The provider hands out
 * the static system clock without taking ownership of it.
 */
#include "app/components/clock/ui_clock.h"

#include "app/components/clock/thread_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace zelvo::clock {

// Taking the state out first turns a second cancel, or the destructor after a move, into a no-op.
// Exchanging `stop` out before calling it keeps a re-entrant cancel from running it twice.
void Timer::cancel() {
    auto state = std::exchange(_state, nullptr);
    if (state && state->alive) {
        state->alive = false;
        if (auto stop = std::exchange(state->stop, nullptr))
            stop();
    }
}

bool Timer::active() const {
    return _state && _state->alive;
}

namespace {

// Steady time and Qt's precise timers. The program's clock leaves its timers
// to the application object; a thread's clock owns them, so they run on the
// thread that made it and end with the clock.
class SystemClock : public UiClock {
public:
    explicit SystemClock(bool ownTimers = false) {
        if (ownTimers)
            _owner = std::make_unique<QObject>();
    }

    Duration now() const override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
    Timer singleShot(Duration delay, std::function<void()> fn) override {
        return start(delay, false, std::move(fn));
    }
    Timer periodic(Duration period, std::function<void()> fn) override {
        return start(period, true, std::move(fn));
    }

private:
    // The interval rounds up to whole milliseconds, so 1.2 ms becomes a 2 ms QTimer interval, and
    // a negative interval becomes 0. The connection holds the state only weakly, so the QTimer
    // never keeps a handle's state alive; once that state is gone, a timeout returns at once.
    Timer start(Duration interval, bool periodic, std::function<void()> fn) const {
        auto state = std::make_shared<Timer::State>();
        state->periodic = periodic;
        auto* timer = new QTimer(_owner ? _owner.get() : QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(!periodic);
        const auto ms = std::chrono::ceil<milliseconds>(interval);
        timer->setInterval(static_cast<int>(std::max<int64_t>(0, ms.count())));
        std::weak_ptr<Timer::State> weak = state;
        QObject::connect(timer, &QTimer::timeout, timer, [weak, timer, fn = std::move(fn)]() {
            auto s = weak.lock();
            if (!s || !s->alive)
                return;
            // A single shot is marked dead, loses its stop action and has its QTimer queued for
            // deletion before the call, so a cancel from inside the callback finds nothing to
            // stop.
            if (!s->periodic) {
                s->alive = false;
                s->stop = nullptr;
                timer->deleteLater();
            }
            // The callback may drop the last handle; keep the state for the call.
            fn();
        });
        // The application owns the timer and may have deleted it already when
        // a handle outlives it.
        state->stop = [timer = QPointer<QTimer>(timer)]() {
            if (!timer)
                return;
            timer->stop();
            timer->deleteLater();
        };
        timer->start();
        return Timer(std::move(state));
    }

    std::unique_ptr<QObject> _owner;
};

} // namespace

// A function-local static, built on first use; its timers are parented to the application object.
UiClock& UiClock::system() {
    static SystemClock clock;
    return clock;
}

// The clock owns a QObject made on the calling thread, so its timers belong to that thread and are
// deleted with the clock.
std::shared_ptr<UiClock> threadClock() {
    return std::make_shared<SystemClock>(true);
}

Timer ManualClock::singleShot(Duration delay, std::function<void()> fn) {
    return start(delay, Duration{0}, std::move(fn));
}

Timer ManualClock::periodic(Duration period, std::function<void()> fn) {
    // A zero period would fire forever within one advance.
    return start(period, std::max(period, Duration{1}), std::move(fn));
}

Timer ManualClock::start(Duration delay, Duration period, std::function<void()> fn) {
    auto state = std::make_shared<Timer::State>();
    state->periodic = period > Duration{0};
    // The key pairs the deadline with a rising sequence number, so timers due at the same moment
    // fire in the order they were started. A negative delay counts as zero, and a zero period
    // marks a single shot.
    const auto key = std::make_pair(_now + std::max(delay, Duration{0}), ++_sequence);
    arm(key, Entry{key.first, period, state, std::move(fn)});
    return Timer(std::move(state));
}

void ManualClock::arm(const std::pair<Duration, uint64_t>& key, Entry entry) {
    std::weak_ptr<Queue> weak = _queue;
    // The stop action erases its entry by key through a weak pointer, so a cancel after the clock
    // is gone does nothing. Each re-arm replaces `stop` with one that holds the new key.
    entry.state->stop = [weak, key]() {
        if (auto queue = weak.lock())
            queue->erase(key);
    };
    _queue->emplace(key, std::move(entry));
}

void ManualClock::advance(Duration step) {
    advanceTo(_now + std::max(step, Duration{0}));
}

void ManualClock::advanceTo(Duration when) {
    // Each due entry leaves the queue before its callback runs, so the callback may start, cancel
    // or destroy timers freely. Time moves to the entry's deadline rather than to `when`. For
    // example, a period-10 timer started at 0 fires at 10 and at 20 under advanceTo(25), then
    // waits in the queue at 30.
    while (!_queue->empty() && _queue->begin()->first.first <= when) {
        auto node = _queue->extract(_queue->begin());
        Entry entry = std::move(node.mapped());
        _now = std::max(_now, entry.due);
        // An entry whose state is dead but still queued is dropped without a call.
        if (!entry.state->alive)
            continue;
        // A periodic timer is re-armed at due + period before its callback runs, so a cancel
        // inside the callback erases the new entry.
        if (entry.period > Duration{0}) {
            const auto key = std::make_pair(entry.due + entry.period, ++_sequence);
            arm(key, Entry{key.first, entry.period, entry.state, entry.fn});
        } else {
            entry.state->alive = false;
            entry.state->stop = nullptr;
        }
        auto fn = entry.fn;
        fn();
        // Posted events are delivered after each firing, but only when an application object
        // exists.
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents();
    }
    // Time ends at `when` even when no timer fell due, and never moves back when `when` is earlier
    // than now.
    _now = std::max(_now, when);
}

int ManualClock::pendingTimers() const {
    return static_cast<int>(_queue->size());
}

std::optional<Duration> ManualClock::nextDue() const {
    if (_queue->empty())
        return std::nullopt;
    // The result is relative to now: a timer due at 30 with now at 25 gives 5.
    return _queue->begin()->first.first - _now;
}

const state::Provider<UiClock> uiClockProvider("uiClockProvider", [](state::ProviderContainer&) {
    // The container does not own the program's clock.
    return std::shared_ptr<UiClock>(&UiClock::system(), [](UiClock*) {});
});

} // namespace zelvo::clock
