#pragma once

#include "app/components/state/subscription.h"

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
    using Listener = std::function<void(const Model&)>;

    explicit StateNotifier(Model initial)
        : _state(std::move(initial)), _listeners(std::make_shared<List>()) {}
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
        uint64_t id = ++_listeners->nextId;
        _listeners->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
        if (fireImmediately)
            _listeners->entries.back()->fn(_state);
        std::weak_ptr<List> weak = _listeners;
        return Subscription([weak, id]() {
            if (auto list = weak.lock()) {
                for (auto it = list->entries.begin(); it != list->entries.end(); ++it) {
                    if ((*it)->id == id) {
                        (*it)->alive = false;
                        list->entries.erase(it);
                        break;
                    }
                }
            }
        });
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

    size_t listenerCount() const { return _listeners->entries.size(); }

protected:
    void notify() {
        // Copy: listeners may add or remove listeners, or drop this notifier's
        // last subscription, while they run.
        auto snapshot = _listeners->entries;
        for (const auto& entry : snapshot) {
            if (entry->alive)
                entry->fn(_state);
        }
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
        bool alive;
    };
    struct List {
        uint64_t nextId = 0;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    Model _state;
    std::shared_ptr<List> _listeners;
};

} // namespace zelvo::state
