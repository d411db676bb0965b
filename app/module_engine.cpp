#include "app/module_engine.h"

#include "app/main.h"

#include <QEvent>
#include <QTimer>

namespace zelvo {

class ModuleEngine::Registrar : public engine::PluginRegistrar {
public:
    explicit Registrar(ModuleEngine* engine) : _engine(engine) {}
    engine::BinaryMessenger* messenger() override { return _engine->messenger(); }
    QWidget* view() override { return _engine->view(); }

private:
    ModuleEngine* _engine;
};

ModuleEngine::ModuleEngine(engine::EngineProject project) : _project(std::move(project)) {}

ModuleEngine::~ModuleEngine() {
    _windowSize.attach(nullptr);
    if (_view)
        _view->removeEventFilter(this);
}

void ModuleEngine::setView(std::unique_ptr<QWidget> view) {
    if (_view)
        _view->removeEventFilter(this);
    _view = std::move(view);
    if (_view)
        _view->installEventFilter(this);
    _windowSize.attach(_view.get());
}

engine::PluginRegistrar* ModuleEngine::registrar(const std::string& pluginName) {
    auto& r = _registrars[pluginName];
    if (!r)
        r = std::make_unique<Registrar>(this);
    return r.get();
}

void ModuleEngine::setNextFrameCallback(std::function<void()> callback) {
    // Told when the view next paints: the window's first expose paints the
    // first frame, so nothing is drawn off screen before the window shows.
    _nextFrame = std::move(callback);
}

bool ModuleEngine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _view.get() && event->type() == QEvent::Paint && _nextFrame) {
        // Told after the frame is complete, never from inside the paint.
        auto callback = std::exchange(_nextFrame, nullptr);
        QTimer::singleShot(0, this, std::move(callback));
    }
    return QObject::eventFilter(watched, event);
}

std::unique_ptr<ModuleEngine> createModuleEngine(const engine::EngineProject& project) {
    auto engine = std::make_unique<ModuleEngine>(project);
    engine->setView(appMain(*engine));
    return engine;
}

} // namespace zelvo
