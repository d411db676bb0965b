#pragma once

#include "app/engine/engine.h"
#include "app/engine/view/window_size_service.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

namespace zelvo {

// The engine the module hands the program: it owns the root view, the
// messenger and the registrars.
class ModuleEngine : public QObject, public engine::Engine {
    Q_OBJECT
public:
    explicit ModuleEngine(engine::EngineProject project);
    ~ModuleEngine() override;

    QWidget* view() override { return _view.get(); }
    engine::BinaryMessenger* messenger() override { return &_messenger; }
    engine::PluginRegistrar* registrar(const std::string& pluginName) override;
    void setNextFrameCallback(std::function<void()> callback) override;

    const engine::EngineProject& project() const { return _project; }
    // Size control of the window that shows the view.
    engine::WindowSizeService& windowSize() { return _windowSize; }
    void setView(std::unique_ptr<QWidget> view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Registrar;
    engine::EngineProject _project;
    engine::LocalBinaryMessenger _messenger;
    std::unique_ptr<QWidget> _view;
    engine::WindowSizeService _windowSize;
    std::map<std::string, std::unique_ptr<Registrar>> _registrars;
    std::function<void()> _nextFrame;
};

// Builds the engine with the application's root view; throws with a message
// when the application cannot start.
std::unique_ptr<ModuleEngine> createModuleEngine(const engine::EngineProject& project);

} // namespace zelvo
