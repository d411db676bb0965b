#pragma once

#include <QObject>

class QCoreApplication;

namespace zelvo {

enum class AppLifecycleState {
    resumed,
    inactive,
    hidden,
    paused,
    // The application is being torn down; on the desktop, it quits.
    detached,
};

// Disconnects the platform when the application is detached; every other
// change is ignored. Holds no state; its watch ends with it.
class AppLifecycleObserver : public QObject {
public:
    void didChangeAppLifecycleState(AppLifecycleState state);

    // On the desktop the application is detached when it quits: start-up
    // calls this once. On the application's `aboutToQuit` the link is told,
    // then shut down (its workers stopped and joined).
    void watchApplicationQuit(QCoreApplication& application);
};

} // namespace zelvo
