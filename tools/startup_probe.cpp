// Starts the program as `zelvo` does, prints when each start-up step ended and
// quits once the window's first frame is on screen. Each line is
// "<step> <wall clock in ns> <minor page faults so far>"; tools/startup-times
// runs it several times and sets the steps against the moment it spawned the
// process.
#include "runner/host_window.h"
#include "runner/module_loader.h"
#include "runner/runner.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

void stamp(const char* step) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %lld %ld\n", step, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                usage.ru_minflt);
    std::fflush(stdout);
}

// Notes the first expose of a window (the program has one); the frame it
// paints is flushed by the time the event loop comes back.
class FirstExpose : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!_seen && event->type() == QEvent::Expose && window && window->isExposed()) {
            _seen = true;
            stamp("exposed");
            QTimer::singleShot(0, qApp, [] {
                stamp("painted");
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool _seen = false;
};

} // namespace

int main(int argc, char** argv) {
    stamp("main");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvo"));
    QApplication::setOrganizationName(QStringLiteral("zelvo"));
    stamp("application");

    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    zelvo::runner::LoadedModule module = zelvo::runner::loadModule(dataFolder, {});
    if (!module.engine) {
        std::fprintf(stderr, "startup_probe: %s\n", module.error.toLocal8Bit().constData());
        return 1;
    }
    stamp("module");

    FirstExpose watch;
    application.installEventFilter(&watch);
    int code;
    {
        // The window is made and shown as the program does it.
        const std::unique_ptr<zelvo::runner::HostWindow> window =
            zelvo::runner::openHostWindow(*module.engine);
        stamp("opened");
        code = application.exec();
    }
    application.removeEventFilter(&watch);
    module.engine.reset();
    return code;
}
