#include "runner/runner.h"

#include "runner/host_window.h"
#include "runner/module_loader.h"
#include "runner/platform/can_files_channel.h"
#include "runner/platform/firmware_files_channel.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace zelvo::runner {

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
        HostWindow window(module.engine.get());
        registerCanFilesChannel(module.engine->messenger(), &window);
        registerFirmwareFilesChannel(module.engine->messenger(), &window);
        // The window appears once the first frame is drawn.
        module.engine->setNextFrameCallback([&window]() { window.show(); });
        code = application.exec();
    }
    module.engine.reset();
    return code;
}

} // namespace zelvo::runner
