#pragma once

#include "app/components/state/subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelvo::state {

// The registered listeners of one notifier or stream, in the order they
// registered. Telling works on a snapshot, so a listener may add or cancel
// listeners (itself included) while it runs; a listener cancelled before its
// turn in a snapshot is skipped. The subscriptions outlive the list safely.
// UI thread only.
template <class Event> class ListenerList {
public:
    using Listener = std::function<void(const Event&)>;

    struct Entry {
        uint64_t id;
        Listener fn;
        bool alive;
    };
    using Snapshot = std::vector<std::shared_ptr<Entry>>;

    ListenerList() : _list(std::make_shared<List>()) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    Subscription add(Listener listener) {
        const uint64_t id = ++_list->nextId;
        _list->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
        std::weak_ptr<List> weak = _list;
        return Subscription([weak, id]() {
            auto list = weak.lock();
            if (!list)
                return;
            for (auto it = list->entries.begin(); it != list->entries.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    list->entries.erase(it);
                    return;
                }
            }
        });
    }

    // The entry registered last; held by the caller, it outlives a
    // cancellation made while it runs.
    std::shared_ptr<const Entry> newest() const { return _list->entries.back(); }

    Snapshot snapshot() const { return _list->entries; }

    static void tell(const Snapshot& snapshot, const Event& event) {
        for (const auto& entry : snapshot) {
            if (entry->alive)
                entry->fn(event);
        }
    }

    size_t size() const { return _list->entries.size(); }
    bool empty() const { return _list->entries.empty(); }

private:
    struct List {
        uint64_t nextId = 0;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    std::shared_ptr<List> _list;
};

} // namespace zelvo::state
