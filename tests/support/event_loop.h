#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace zelvo::testing {

// Delivers what was posted to the UI thread, and what that posted in turn, a
// few rounds deep. Qt defers events posted while it delivers to the next round.
inline void drainPostedEvents(int rounds = 4) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::sendPostedEvents();
}

// Runs the event loop (timers included) until `condition` holds or `limitMs`
// passes; answers whether it held.
inline bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 2000) {
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

} // namespace zelvo::testing
