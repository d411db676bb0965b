#pragma once

#include "app/engine/engine.h"

#include <QWidget>

namespace zelvo::runner {

// The program's one top-level window; it hosts the engine's view.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOriginX = 10;
    static constexpr int kOriginY = 10;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit HostWindow(engine::Engine* engine);
    ~HostWindow() override;

    engine::Engine* engine() const { return _engine; }

private:
    engine::Engine* _engine;
};

} // namespace zelvo::runner
