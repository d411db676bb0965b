#pragma once

#include "app/components/state/provider.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zelvo::clock {

using Duration = std::chrono::nanoseconds;
using std::chrono::milliseconds;

class UiClock;

// A started timer of a UiClock. Destroying the handle (or `cancel`) stops the
// timer; a callback may cancel or destroy its own timer while it runs.
// Move-only.
class Timer {
public:
    Timer() = default;
    Timer(Timer&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
    Timer& operator=(Timer&& other) noexcept {
        if (this != &other) {
            cancel();
            _state = std::exchange(other._state, nullptr);
        }
        return *this;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    void cancel();
    // True while the timer may still fire: a single shot that has fired, or a
    // cancelled timer, is inactive.
    bool active() const;

    struct State {
        bool alive = true;
        bool periodic = false;
        std::function<void()> stop; // set by the clock that made the timer
    };
    explicit Timer(std::shared_ptr<State> state) : _state(std::move(state)) {}

private:
    std::shared_ptr<State> _state;
};

// Monotonic time and timers of the UI thread. Every period, gap, deadline and
// time-out of the application runs on this service, so that tests drive time
// with a ManualClock instead of waiting it out. UI thread only.
class UiClock {
public:
    virtual ~UiClock() = default;

    // Monotonic time since an arbitrary start; never goes back.
    virtual Duration now() const = 0;
    milliseconds nowMs() const { return std::chrono::duration_cast<milliseconds>(now()); }

    // Calls `fn` once, `delay` from now.
    virtual Timer singleShot(Duration delay, std::function<void()> fn) = 0;
    // Calls `fn` every `period`, the first time one period from now. Precise:
    // the period is not rounded to a coarser timer grain.
    virtual Timer periodic(Duration period, std::function<void()> fn) = 0;

    // The clock of the running program: steady time and Qt's precise timers.
    static UiClock& system();
};

// Time moves only when a test says so; due timers fire in order of their
// deadlines (ties in order of starting), each with `now()` at its deadline.
// After each firing the UI thread's posted events are delivered, so that queued
// deliveries (broadcast streams, queued signals) run as they would between
// timer events.
class ManualClock : public UiClock {
public:
    Duration now() const override { return _now; }
    Timer singleShot(Duration delay, std::function<void()> fn) override;
    Timer periodic(Duration period, std::function<void()> fn) override;

    // Moves time forward by `step`, firing every timer that falls due.
    void advance(Duration step);
    void advanceTo(Duration when);
    // The number of timers that may still fire.
    int pendingTimers() const;
    // Time until the next timer falls due, if any is pending.
    std::optional<Duration> nextDue() const;

private:
    struct Entry {
        Duration due;
        Duration period; // zero for a single shot
        std::shared_ptr<Timer::State> state;
        std::function<void()> fn;
    };
    Timer start(Duration delay, Duration period, std::function<void()> fn);

    using Queue = std::map<std::pair<Duration, uint64_t>, Entry>;
    // Shared with the timers' stop actions, so a handle may outlive the clock.
    std::shared_ptr<Queue> _queue = std::make_shared<Queue>();
    Duration _now{0};
    uint64_t _sequence = 0;
    void arm(const std::pair<Duration, uint64_t>& key, Entry entry);
};

// The clock the application's state and screens use; tests override it with a
// ManualClock.
extern const state::Provider<UiClock> uiClockProvider;

} // namespace zelvo::clock
