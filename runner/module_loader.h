#pragma once

#include "app/engine/engine.h"

#include <QString>
#include <memory>

namespace zelvo::runner {

struct LoadedModule {
    std::unique_ptr<engine::Engine> engine;
    QString error; // empty when `engine` is set
};

// The module's file inside the data folder.
QString moduleFilePath(const QString& dataFolder);

// Loads data/app.so from `dataFolder` and creates its engine. The library is
// never unloaded: the engine's objects live in it until the process ends.
LoadedModule loadModule(const QString& dataFolder, const std::vector<std::string>& arguments);

} // namespace zelvo::runner
