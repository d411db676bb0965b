/*
 * Starts the Qt application, loads the module from the data folder beside the executable, and runs
 * the event loop while the module's host window is open. Before the window is shown, both native
 * file channels are registered on the engine's messenger with the window passed to them. A module
 * that fails to load ends the process with exit code 1 and its error on stderr, and no window is
 * opened.
 */
#include "runner/runner.h"

#include "runner/host_window.h"
#include "runner/module_loader.h"
#include "runner/platform/can_files_channel.h"
#include "runner/platform/firmware_files_channel.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace zelvo::runner {

std::unique_ptr<HostWindow> openHostWindow(engine::Engine& engine) {
    auto window = std::make_unique<HostWindow>(&engine);
    registerCanFilesChannel(engine.messenger(), window.get());
    registerFirmwareFilesChannel(engine.messenger(), window.get());
    // Shown at once: its first expose paints the view's first frame.
    window->show();
    return window;
}

int runZelvo(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvo"));
    QApplication::setOrganizationName(QStringLiteral("zelvo"));
    QApplication::setQuitOnLastWindowClosed(true);

    // Every argument after the program name goes to the module as UTF-8.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(QString::fromLocal8Bit(argv[i]).toStdString());

    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    LoadedModule module = loadModule(dataFolder, arguments);
    if (!module.engine) {
        std::fprintf(stderr, "zelvo: %s\n", module.error.toLocal8Bit().constData());
        return 1;
    }

    int code;
    {
        // The inner scope destroys the window as soon as exec returns, before the engine is reset
        // below, so the window never outlives the engine it points to.
        const std::unique_ptr<HostWindow> window = openHostWindow(*module.engine);
        code = application.exec();
    }
    module.engine.reset();
    return code;
}

} // namespace zelvo::runner
