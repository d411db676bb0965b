#include "app/components/utilities/my_custom_scroll_behavior.h"

#include <QApplication>
#include <QGraphicsView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(MyCustomScrollBehavior, ListsAndViewsScrollByMouseDragTextEditorsKeepTheirDrag) {
    QScrollArea before; // made before the behaviour exists
    {
        MyCustomScrollBehavior behaviour(*qApp);
        QListWidget list;
        QPlainTextEdit editor;
        QGraphicsView scaled;
        for (QWidget* w : std::initializer_list<QWidget*>{&before, &list, &editor, &scaled})
            w->ensurePolished();
        EXPECT_TRUE(QScroller::hasScroller(before.viewport()));
        EXPECT_TRUE(QScroller::hasScroller(list.viewport()));
        EXPECT_FALSE(QScroller::hasScroller(editor.viewport()));
        EXPECT_FALSE(QScroller::hasScroller(scaled.viewport()));
        // A press reaches the control under the pointer at once.
        EXPECT_EQ(QScroller::scroller(list.viewport())
                      ->scrollerProperties()
                      .scrollMetric(QScrollerProperties::MousePressEventDelay)
                      .toDouble(),
                  0.0);
    }
    // Gone with the behaviour: areas made later keep the toolkit's own drag.
    QScrollArea after;
    after.ensurePolished();
    EXPECT_FALSE(QScroller::hasScroller(after.viewport()));
}
