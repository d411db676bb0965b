#pragma once

#include <QCoreApplication>

namespace zelvo::testing {

// Delivers what was posted to the UI thread, and what that posted in turn, a
// few rounds deep. Qt defers events posted while it delivers to the next round.
inline void drainPostedEvents(int rounds = 4) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace zelvo::testing
