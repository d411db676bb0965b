#pragma once

#include "app/components/state/listener_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelvo::state {

// Holds one immutable model record. Every change replaces the record; the
// listeners are told after the replacement, in the order they registered.
// A listener added or removed while the listeners are being told takes effect
// from the next change on. UI thread only.
template <class Model> class StateNotifier {
public:
    using Listener = typename ListenerList<Model>::Listener;

    explicit StateNotifier(Model initial) : _state(std::move(initial)) {}
    virtual ~StateNotifier() = default;
    StateNotifier(const StateNotifier&) = delete;
    StateNotifier& operator=(const StateNotifier&) = delete;

    const Model& state() const { return _state; }

    // Replaces the model and tells every listener.
    void setState(Model next) {
        _state = std::move(next);
        notify();
    }

    // Replaces the model with a changed copy of it.
    template <class F> void update(F&& change) {
        Model next = _state;
        change(next);
        setState(std::move(next));
    }

    Subscription listen(Listener listener, bool fireImmediately = false) {
        Subscription subscription = _listeners.add(std::move(listener));
        if (fireImmediately) {
            auto entry = _listeners.newest();
            entry->fn(_state);
        }
        return subscription;
    }

    // Tells the listener only when the selected part of the model changes
    // (compared with ==).
    template <class Selector, class Callback> Subscription select(Selector selector, Callback callback) {
        using Selected = std::decay_t<decltype(selector(std::declval<const Model&>()))>;
        auto last = std::make_shared<Selected>(selector(_state));
        return listen([selector, callback, last](const Model& model) {
            Selected next = selector(model);
            if (next == *last)
                return;
            Selected previous = std::exchange(*last, std::move(next));
            callback(*last, previous);
        });
    }

    size_t listenerCount() const { return _listeners.size(); }

protected:
    void notify() {
        // Listeners may add or remove listeners, or drop this notifier's last
        // subscription, while they run.
        ListenerList<Model>::tell(_listeners.snapshot(), _state);
    }

private:
    Model _state;
    ListenerList<Model> _listeners;
};

} // namespace zelvo::state
