/*
 * Lets every QScrollArea and item view in the application scroll by left-mouse drag, through
 * QScroller. The constructor installs an application-wide event filter and handles the areas that
 * already exist, and the filter handles each later area when it is polished. Two dynamic
 * properties make this repeatable and optional: the viewport mark keeps a scroller from being set
 * up twice, and the area mark opts an area out. Because `leaveDragTo` only sets that mark and
 * nothing removes a scroller already set up, it takes effect only if called before the area is
 * first polished.
 */
#include "app/components/utilities/my_custom_scroll_behavior.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace zelvo {

namespace {
// Marks a viewport that already scrolls by mouse drag.
constexpr const char* kDragScrollProperty = "zelvoDragScroll";
// Marks an area that handles its mouse drag itself.
constexpr const char* kOwnDragProperty = "zelvoOwnDrag";
} // namespace

MyCustomScrollBehavior::MyCustomScrollBehavior(QApplication& app) : _app(app) {
    _app.installEventFilter(this);
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            apply(area);
}

MyCustomScrollBehavior::~MyCustomScrollBehavior() {
    _app.removeEventFilter(this);
}

// An area qualifies only if it is a QScrollArea or an item view and has not been marked by
// `leaveDragTo`.
bool MyCustomScrollBehavior::appliesTo(const QAbstractScrollArea* area) {
    return (qobject_cast<const QScrollArea*>(area) || qobject_cast<const QAbstractItemView*>(area)) &&
           !area->property(kOwnDragProperty).toBool();
}

void MyCustomScrollBehavior::leaveDragTo(QAbstractScrollArea* area) {
    area->setProperty(kOwnDragProperty, true);
}

void MyCustomScrollBehavior::apply(QAbstractScrollArea* area) {
    if (!appliesTo(area))
        return;
    QWidget* viewport = area->viewport();
    // A missing viewport, or one already marked, is skipped, so repeated Polish events change
    // nothing.
    if (!viewport || viewport->property(kDragScrollProperty).toBool())
        return;
    viewport->setProperty(kDragScrollProperty, true);
    // Makes a press-and-drag with the left button a scroll gesture on the viewport.
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    // A press reaches the control under the pointer at once; only a real drag scrolls.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    // With overshoot off in both directions, the content stops at its ends instead of moving past
    // them and springing back.
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
}

bool MyCustomScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish)
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched))
            apply(area);
    // The filter only observes: every event still goes on to its target.
    return QObject::eventFilter(watched, event);
}

} // namespace zelvo
