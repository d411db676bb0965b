#pragma once

#include "app/components/state/listener_list.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zelvo::state {

// A broadcast of events with deferred delivery: an event added is handed to
// the listeners on a later turn of the UI thread's event loop, never inside the
// call that added it, in the order of adding. Only the listeners registered
// when the event is added are told (there is no replay), and a listener that
// cancels before the delivery is not told. UI thread only.
template <class Event> class BroadcastStream {
public:
    using Listener = typename ListenerList<Event>::Listener;

    BroadcastStream() = default;
    BroadcastStream(const BroadcastStream&) = delete;
    BroadcastStream& operator=(const BroadcastStream&) = delete;

    Subscription listen(Listener listener) { return _listeners.add(std::move(listener)); }

    void add(Event event) {
        if (_listeners.empty())
            return; // nobody would ever see it
        // The delivery holds the listeners of this moment, not the stream: the
        // stream may be gone by the time the event loop comes round.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [targets = _listeners.snapshot(), event = std::move(event)]() {
                ListenerList<Event>::tell(targets, event);
            },
            Qt::QueuedConnection);
    }

    size_t listenerCount() const { return _listeners.size(); }

private:
    ListenerList<Event> _listeners;
};

} // namespace zelvo::state
