#pragma once

#include "app/engine/binary_messenger.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zelvo::engine {

// What the program hands the module when it creates the engine.
struct EngineProject {
    std::string dataFolder;                        // absolute path of data/
    std::vector<std::string> commandLineArguments; // UTF-8, without the program name
};

// Where native code of the program registers itself.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual BinaryMessenger* messenger() = 0;
    virtual QWidget* view() = 0;
};

// The module's engine: its root view, the messenger between module and program,
// the plug-in registrar, and a callback for the next drawn frame.
class Engine {
public:
    virtual ~Engine() = default;
    virtual QWidget* view() = 0;
    virtual BinaryMessenger* messenger() = 0;
    virtual PluginRegistrar* registrar(const std::string& pluginName) = 0;
    // Called once, after the root view has drawn its next frame.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
};

// The one symbol the module exports.
inline constexpr const char* kCreateEngineSymbol = "zelvo_create_engine";
using CreateEngineFunction = Engine* (*)(const EngineProject* project);

} // namespace zelvo::engine
