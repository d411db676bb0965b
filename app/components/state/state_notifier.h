#pragma once

#include "app/components/state/listener_list.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelvo::state {

// Holds one immutable model record, shared by pointer: a change never edits
// the record in place but replaces it with a new one, so "is this the same
// record" is one pointer compare and a record may share unchanged parts with
// the one before it. A change to a record equal to the current one (for a
// model with ==) is no change: the record stays and nobody is told; so is a
// batch that ends equal to where it began. Listeners are told after the
// replacement, in the order they registered. A listener added or removed
// while the listeners are being told takes effect from the next change on.
// UI thread only.
//
// The operation names a derived notifier is likely to want for itself
// (`update`, `set…`) are left free: the base offers `setState`, `setRecord`,
// `modify` and `batch`.
template <class Model> class StateNotifier {
public:
    using Record = std::shared_ptr<const Model>;
    using Listener = typename ListenerList<Model>::Listener;

    explicit StateNotifier(Model initial) : _record(std::make_shared<const Model>(std::move(initial))) {}
    virtual ~StateNotifier() = default;
    StateNotifier(const StateNotifier&) = delete;
    StateNotifier& operator=(const StateNotifier&) = delete;

    const Model& state() const { return *_record; }
    // The current record; it stays valid (and unchanged) after later changes.
    const Record& record() const { return _record; }

    // Replaces the record with a new one holding `next` and tells the listeners.
    void setState(Model next) {
        if (equalsCurrent(next))
            return;
        setRecord(std::make_shared<const Model>(std::move(next)));
    }

    // Replaces the record. Handing back the current record, or one equal to it
    // (for a model that can be compared), is no change and tells nobody: the
    // current record stays.
    void setRecord(Record next) {
        if (!next || next == _record || equalsCurrent(*next))
            return;
        _record = std::move(next);
        notify();
    }

    // Replaces the record with a changed copy of it.
    template <class F> void modify(F&& change) {
        Model next = *_record;
        change(next);
        setState(std::move(next));
    }

    // Makes several changes and tells the listeners once, after the last one
    // (and only when the record was replaced). Batches nest.
    template <class F> void batch(F&& changes) {
        const Record before = _record;
        ++_batchDepth;
        try {
            changes();
        } catch (...) {
            --_batchDepth;
            finishBatch(before);
            throw;
        }
        --_batchDepth;
        finishBatch(before);
    }

    Subscription listen(Listener listener, bool fireImmediately = false) {
        Subscription subscription = _listeners.add(std::move(listener));
        if (fireImmediately) {
            auto entry = _listeners.newest();
            entry->fn(*_record);
        }
        return subscription;
    }

    // Tells the callback (next, previous) only when the selected part of the
    // model changes. `equal` compares two selections; it defaults to ==, which
    // for a selected record (a shared_ptr) is identity.
    template <class Selector, class Callback, class Equal = std::equal_to<>>
    Subscription select(Selector selector, Callback callback, Equal equal = Equal{}) {
        using Selected = std::decay_t<decltype(selector(std::declval<const Model&>()))>;
        auto last = std::make_shared<Selected>(selector(*_record));
        return listen([selector, callback, equal, last](const Model& model) {
            Selected next = selector(model);
            if (equal(next, *last))
                return;
            Selected previous = std::exchange(*last, std::move(next));
            callback(*last, previous);
        });
    }

    size_t listenerCount() const { return _listeners.size(); }

protected:
    void notify() {
        if (_batchDepth > 0)
            return; // told once when the batch ends
        // Listeners may add or remove listeners, or drop this notifier's last
        // subscription, while they run. The record is held for the whole round.
        const Record current = _record;
        ListenerList<Model>::tell(_listeners.snapshot(), *current);
    }

private:
    bool equalsCurrent(const Model& next) const { return same(next, *_record); }

    static bool same(const Model& a, const Model& b) {
        if constexpr (std::equality_comparable<Model>)
            return a == b;
        else
            return false;
    }

    // A batch that ends where it began keeps the record it began with.
    void finishBatch(const Record& before) {
        if (_batchDepth != 0 || _record == before)
            return;
        if (same(*_record, *before)) {
            _record = before;
            return;
        }
        notify();
    }

    Record _record;
    int _batchDepth = 0;
    ListenerList<Model> _listeners;
};

} // namespace zelvo::state
