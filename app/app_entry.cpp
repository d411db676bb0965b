// The one symbol the application module exports.
#include "app/engine/engine.h"
#include "app/module_engine.h"

#include <QtGlobal>
#include <cstdio>
#include <exception>

// Ownership of the engine passes to the caller as a raw pointer. A null project, or a
// std::exception thrown while building the engine, gives nullptr, so no exception crosses the C
// boundary.
extern "C" Q_DECL_EXPORT zelvo::engine::Engine*
zelvo_create_engine(const zelvo::engine::EngineProject* project) {
    if (!project)
        return nullptr;
    try {
        return zelvo::createModuleEngine(*project).release();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo: приложение не запустилось: %s\n", e.what());
        return nullptr;
    }
}
