/*
 * Builds the single top-level window that shows the engine's view edge to edge, with no margins or
 * spacing, at a fixed origin and size, and hands the view back to the engine when the window is
 * destroyed.
 */
#include "runner/host_window.h"

#include <QVBoxLayout>

namespace zelvo::runner {

HostWindow::HostWindow(engine::Engine* engine) : _engine(engine) {
    setWindowTitle(QStringLiteral("zelvo"));
    setObjectName(QStringLiteral("zelvo-window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An engine that has no view leaves the window empty.
    if (QWidget* view = engine->view())
        layout->addWidget(view);
    move(kOriginX, kOriginY);
    resize(kWidth, kHeight);
}

HostWindow::~HostWindow() {
    // The view belongs to the engine, not to this window.
    if (QWidget* view = _engine->view())
        view->setParent(nullptr);
}

} // namespace zelvo::runner
