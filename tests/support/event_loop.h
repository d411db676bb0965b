#pragma once

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>

namespace zelvo::testing {

// Delivers what was posted to the UI thread, and what that posted in turn, a
// few rounds deep. Qt defers events posted while it delivers to the next round.
inline void drainPostedEvents(int rounds = 4) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::sendPostedEvents();
}

// Runs the UI thread's event loop (timers included) until `condition` holds,
// at most `limit`: a limit for a run gone wrong, never what a test waits out,
// so it is generous for a machine busy with many tests at once. Answers
// whether the condition held.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

// True while an animation of a shown window runs (page slides, menu panels,
// fades).
inline bool animationRuns() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (auto* animation : top->findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                return true;
    }
    return false;
}

// Lets every running animation finish, the layouts after it settle and what
// was closed meanwhile (dialogs, sheets) go.
inline bool waitForAnimations() {
    drainPostedEvents();
    const bool done = waitFor([] { return !animationRuns(); });
    drainPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done;
}

} // namespace zelvo::testing
