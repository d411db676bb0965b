#include "app/engine/view/window_size_service.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// The program's window: it takes the view in and then sets its own size, the
// way the runner does.
struct ProgramWindow : QWidget {
    explicit ProgramWindow(QWidget* view) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        resize(1280, 720);
    }
};

} // namespace

TEST(WindowSizeService, RequestsMadeBeforeTheWindowExistsReachItAfterItSetItsOwnSize) {
    auto* view = new QWidget;
    engine::WindowSizeService service;
    service.attach(view);
    service.setSize({1300, 800});
    service.setMinimumSize({400, 600});
    service.setMaximumSize({1300, 1000});
    QCoreApplication::processEvents();
    // The view alone, hidden, is no window of the program: nothing is applied to it.
    EXPECT_EQ(view->minimumSize(), QSize(0, 0));

    ProgramWindow window(view);
    EXPECT_EQ(window.size(), QSize(1280, 720));
    QTRY_COMPARE(window.size(), QSize(1300, 800));
    EXPECT_EQ(window.minimumSize(), QSize(400, 600));
    EXPECT_EQ(window.maximumSize(), QSize(1300, 1000));

    // The limits hold whatever size is asked for later.
    struct Case {
        QSize asked, got;
    } cases[] = {{{2000, 2000}, {1300, 1000}},
                 {{100, 100}, {400, 600}},
                 {{399, 1001}, {400, 1000}},
                 {{900, 700}, {900, 700}}};
    for (const Case& c : cases) {
        window.resize(c.asked);
        EXPECT_EQ(window.size(), c.got) << c.asked.width() << "x" << c.asked.height();
    }

    // Showing the window again keeps the user's size.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(900, 700));
    window.layout()->removeWidget(view);
    view->setParent(nullptr);
    service.attach(nullptr);
    delete view;
}

TEST(WindowSizeService, AViewShownOnItsOwnIsItsOwnWindow) {
    QWidget view;
    engine::WindowSizeService service;
    service.attach(&view);
    service.setSize({1300, 800});
    service.setMaximumSize({1300, 1000});
    view.show();
    QTRY_COMPARE(view.size(), QSize(1300, 800));
    EXPECT_EQ(view.maximumSize(), QSize(1300, 1000));
}
