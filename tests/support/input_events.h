#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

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

inline bool wheel(QWidget& w, QPoint angle) {
    QWheelEvent e(QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

// A wheel notch as the window system delivers it to the widget under the
// pointer (at the middle of `w`): the toolkit passes it on to the parents
// while none takes it, and a control that takes focus by the wheel gets it.
inline bool userWheel(QWidget& w, QPoint angle) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

inline bool key(QWidget& w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
                QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, k, mods, QString(), repeat);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

} // namespace zelvo::testing
