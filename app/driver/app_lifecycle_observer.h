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
    // calls this once, and the link is told on the application's
    // `aboutToQuit`.
    void watchApplicationQuit(QCoreApplication& application);
};

} // namespace zelvo
