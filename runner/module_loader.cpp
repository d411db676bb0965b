/*
 * Finds the application module in a data folder, loads it as a shared library, resolves its
 * engine-creating entry point and calls it with the folder's absolute path and the arguments. Each
 * failure returns no engine and a Russian error message that names the path in native separators.
 */
#include "runner/module_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace zelvo::runner {

QString moduleFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("app.so"));
}

LoadedModule loadModule(const QString& dataFolder, const std::vector<std::string>& arguments) {
    LoadedModule result;
    const QString path = moduleFilePath(dataFolder);
    if (!QFileInfo::exists(path)) {
        result.error = QStringLiteral("модуль приложения не найден: %1").arg(QDir::toNativeSeparators(path));
        return result;
    }
    auto* library = new QLibrary(path); // kept for the life of the process
    if (!library->load()) {
        result.error = QStringLiteral("модуль приложения не загружается: %1 (%2)")
                           .arg(QDir::toNativeSeparators(path), library->errorString());
        // Only a library that failed to load is deleted; once loaded, it stays in memory even if a
        // later step fails.
        delete library;
        return result;
    }
    auto create =
        reinterpret_cast<engine::CreateEngineFunction>(library->resolve(engine::kCreateEngineSymbol));
    if (!create) {
        result.error =
            QStringLiteral("в модуле приложения нет точки входа %1: %2")
                .arg(QString::fromLatin1(engine::kCreateEngineSymbol), QDir::toNativeSeparators(path));
        return result;
    }
    engine::EngineProject project{QFileInfo(dataFolder).absoluteFilePath().toStdString(), arguments};
    // The unique_ptr takes ownership of what create returns, and a null result is reported as a
    // failure to create the engine.
    result.engine.reset(create(&project));
    if (!result.engine)
        result.error = QStringLiteral("модуль приложения не смог создать движок: %1")
                           .arg(QDir::toNativeSeparators(path));
    return result;
}

} // namespace zelvo::runner
