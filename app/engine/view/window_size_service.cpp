#include "app/engine/view/window_size_service.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zelvo::engine {

void WindowSizeService::attach(QWidget* view) {
    if (_view)
        _view->removeEventFilter(this);
    _view = view;
    if (_view) {
        _view->installEventFilter(this);
        scheduleApply();
    }
}

WindowSizeService::~WindowSizeService() {
    if (_view)
        _view->removeEventFilter(this);
}

void WindowSizeService::setSize(QSize size) {
    _size = size;
    _sizePending = true;
    scheduleApply();
}

void WindowSizeService::setMinimumSize(QSize size) {
    _minimum = size;
    scheduleApply();
}

void WindowSizeService::setMaximumSize(QSize size) {
    _maximum = size;
    scheduleApply();
}

bool WindowSizeService::eventFilter(QObject* watched, QEvent* event) {
    // A window that takes the view in sets its own size right after (the
    // program opens its window at its own size): apply ours after that.
    if (watched == _view && event->type() == QEvent::ParentChange) {
        _sizePending = _size.has_value();
        scheduleApply();
    } else if (watched == _view && event->type() == QEvent::Show) {
        // The view is shown before its window is put on screen (a window's
        // children are shown first): applied now, the window appears at its
        // size, even when the program shows it in the turn that made it.
        apply();
    }
    return QObject::eventFilter(watched, event);
}

QWidget* WindowSizeService::targetWindow() const {
    if (!_view)
        return nullptr;
    QWidget* window = _view->window();
    if (window != _view || _view->isVisible())
        return window;
    return nullptr;
}

void WindowSizeService::scheduleApply() {
    if (_applyQueued)
        return;
    _applyQueued = true;
    QTimer::singleShot(0, this, [this] {
        _applyQueued = false;
        apply();
    });
}

void WindowSizeService::apply() {
    QWidget* window = targetWindow();
    if (!window)
        return;
    // Limits first, so that the size request is measured against them.
    if (_minimum)
        window->setMinimumSize(*_minimum);
    if (_maximum)
        window->setMaximumSize(*_maximum);
    // The size is applied once per request: showing the window again leaves
    // the user's own resizing alone.
    if (_size && _sizePending) {
        window->resize(*_size);
        _sizePending = false;
    }
}

} // namespace zelvo::engine
