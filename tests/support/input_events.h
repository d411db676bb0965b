#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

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

inline bool key(QWidget& w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
                QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, k, mods, QString(), repeat);
    e.setAccepted(false);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

} // namespace zelvo::testing
