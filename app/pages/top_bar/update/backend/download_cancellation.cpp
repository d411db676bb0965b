/*
 * Holds the one-shot cancel signal's out-of-line parts and the helper that queues a function on
 * the application's event loop.
 */
#include "app/pages/top_bar/update/backend/download_cancellation.h"

namespace zelvo {

void Q40DownloadCancellation::cancel() {
    if (_cancelled)
        return;
    _cancelled = true;
    state::ListenerList<bool>::tell(_listeners.snapshot(), true);
}

state::Subscription Q40DownloadCancellation::onCancel(std::function<void()> listener) {
    // Once the signal has fired, the listener is dropped and an empty subscription comes back,
    // since it could never be told.
    if (_cancelled)
        return {};
    return _listeners.add([listener = std::move(listener)](const bool&) { listener(); });
}

namespace detail {

void postToEventLoop(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

} // namespace detail

} // namespace zelvo
