#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <utility>

namespace zelvo::testing {

// Focus goes only to a widget in the active window.
inline bool showActive(QWidget& w) {
    if (w.size().isEmpty())
        w.resize(w.sizeHint());
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Input events with exact, fractional positions; each returns whether the
// widget took the event.
inline bool mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

inline bool wheel(QWidget& w, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase,
                  bool inverted = false) {
    QWheelEvent e(QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                  Qt::NoModifier, phase, inverted);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

// A wheel event as the window system delivers it: spontaneous, to `target`;
// the toolkit passes it on to the parents while none takes it. (Sending
// would make it an application's own event, which goes to `target` alone.)
inline bool deliverWheel(QWidget& target, QPointF at, QPoint angle) {
    QWheelEvent e(at, target.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    e.setAccepted(false);
    qApp->notify(&target, &e);
    return e.isAccepted();
}

// A wheel notch delivered to `w` itself, with the pointer at its middle; a
// control that takes focus by the wheel gets it.
inline bool userWheel(QWidget& w, QPoint angle) {
    return deliverWheel(w, QPointF(w.width() / 2.0, w.height() / 2.0), angle);
}

// Where the middle of `w` shows in its top-level window, through the scaled
// views that show the widget trees it lies in.
inline std::pair<QWidget*, QPointF> shownCentre(const QWidget& w) {
    QPointF at(w.width() / 2.0, w.height() / 2.0);
    const QWidget* widget = &w;
    for (;;) {
        QWidget* top = widget->window();
        at = widget->mapTo(top, at);
        const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            return {top, at};
        const QGraphicsView* view = proxy->scene()->views().constFirst();
        at = view->mapFromScene(proxy->mapToScene(at));
        widget = view->viewport();
    }
}

// Scrolls `view` so that the middle of `w`, which lies in it, shows in the
// middle of the view, as far as the view scrolls.
inline void scrollToMiddle(QAbstractScrollArea& view, const QWidget& w) {
    auto [window, at] = shownCentre(w);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() + view.viewport()->mapFrom(window, at.toPoint()).y() -
                  view.viewport()->height() / 2);
}

// The wheel with the pointer over the middle of `w`, wherever it shows: the
// event goes to what lies there, as the window system sends it.
inline bool wheelOver(const QWidget& w, QPoint angle) {
    auto [window, at] = shownCentre(w);
    QWidget* under = window->childAt(at.toPoint());
    if (!under)
        under = window;
    return deliverWheel(*under, under->mapFrom(window, at), angle);
}

inline bool key(QWidget& w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
                QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, k, mods, QString(), repeat);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

} // namespace zelvo::testing
