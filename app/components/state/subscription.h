/*
 * Holds a cancel callback that runs at most once: on `cancel`, on destruction, or when a move
 * assignment replaces it. A move hands the callback over and leaves the source inactive.
 */
#pragma once

#include <functional>
#include <utility>

namespace zelvo::state {

// Ends a listener's registration when it goes out of scope (or on `cancel`).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            // Ends the registration held here before taking the other's.
            cancel();
            _cancel = std::exchange(other._cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        // Cleared before the call, so a callback that cancels again runs nothing twice.
        if (auto c = std::exchange(_cancel, nullptr))
            c();
    }
    bool active() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

} // namespace zelvo::state
