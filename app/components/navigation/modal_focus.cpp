/*
 * Each application-wide focus change is checked: focus that lands outside the popup but in its
 * window is taken back, only while the popup is visible and its route is its navigator's current
 * one.
 */
#include "app/components/navigation/modal_focus.h"

#include "app/components/navigation/navigator.h"

#include <QApplication>

namespace zelvo {

void keepFocusInside(QWidget* popup) {
    QObject::connect(qApp, &QApplication::focusChanged, popup, [popup](QWidget*, QWidget* now) {
        if (!now || now == popup || popup->isAncestorOf(now) || now->window() != popup->window() ||
            !popup->isVisible())
            return;
        const Navigator* navigator = Navigator::of(popup);
        if (!navigator || navigator->current() != Navigator::routeOf(popup))
            return;
        popup->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace zelvo
