#pragma once

#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zelvo::state {

// The state of a value that is fetched asynchronously: still loading, the
// value, or the text of the failure that took its place.
template <class T> struct AsyncValue {
    enum class Phase { loading, data, error };
    Phase phase = Phase::loading;
    std::shared_ptr<const T> value; // set in `data`
    std::string error;              // set in `error`

    static AsyncValue data(T v) { return {Phase::data, std::make_shared<const T>(std::move(v)), {}}; }
    static AsyncValue failure(std::string text) { return {Phase::error, nullptr, std::move(text)}; }

    bool isLoading() const { return phase == Phase::loading; }
    bool hasValue() const { return phase == Phase::data; }
    bool hasError() const { return phase == Phase::error; }

    // A value compares by identity: a fetch that ends gives a new record.
    bool operator==(const AsyncValue&) const = default;
};

// Holds the result of an asynchronous fetch. The fetch starts on the first
// `read` or `watch`; its result stays until `invalidate`, which drops it (a
// result of an earlier fetch that arrives later is ignored) and fetches again
// at once while somebody watches, else on the next read. An auto-disposing
// notifier also drops its result, and forgets a fetch under way, as soon as
// its last watcher goes, so the next watcher fetches anew. UI thread only.
template <class T> class AsyncNotifier : public StateNotifier<AsyncValue<T>> {
public:
    // Delivers the outcome of one fetch (`data` or `failure`), once.
    using Completion = std::function<void(AsyncValue<T>)>;
    using Fetch = std::function<void(Completion)>;
    enum class Disposal { keep, autoDispose };

    explicit AsyncNotifier(Fetch fetch, Disposal disposal = Disposal::keep)
        : StateNotifier<AsyncValue<T>>(AsyncValue<T>{}), _fetch(std::move(fetch)), _disposal(disposal) {}
    ~AsyncNotifier() override { *_alive = false; }

    // The current state; starts the fetch when none has run since the last
    // invalidation.
    const AsyncValue<T>& read() {
        ensureStarted();
        return this->state();
    }

    // Tells `listener` the current state at once and every change after it,
    // until the subscription ends; starts the fetch like `read`.
    Subscription watch(typename StateNotifier<AsyncValue<T>>::Listener listener) {
        ++_watchers;
        ensureStarted();
        auto inner = std::make_shared<Subscription>(this->listen(std::move(listener), true));
        std::weak_ptr<bool> alive = _alive;
        return Subscription([this, alive, inner]() {
            inner->cancel();
            if (auto a = alive.lock(); a && *a)
                unwatched();
        });
    }

    void invalidate() {
        ++_generation;
        _started = false;
        if (_watchers > 0)
            ensureStarted();
        else
            this->setState(AsyncValue<T>{});
    }

    int watcherCount() const { return _watchers; }

private:
    void ensureStarted() {
        if (_started)
            return;
        _started = true;
        const uint64_t generation = ++_generation;
        if (!this->state().isLoading())
            this->setState(AsyncValue<T>{});
        std::weak_ptr<bool> alive = _alive;
        _fetch([this, alive, generation](AsyncValue<T> outcome) {
            auto a = alive.lock();
            if (!a || !*a || generation != _generation)
                return;
            this->setState(std::move(outcome));
        });
    }

    void unwatched() {
        if (--_watchers > 0 || _disposal != Disposal::autoDispose)
            return;
        ++_generation;
        _started = false;
        this->setState(AsyncValue<T>{});
    }

    Fetch _fetch;
    Disposal _disposal;
    bool _started = false;
    int _watchers = 0;
    uint64_t _generation = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace zelvo::state
