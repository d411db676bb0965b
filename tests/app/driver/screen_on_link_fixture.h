#pragma once

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include <memory>

namespace zelvo::testing {

// One screen of the app, in a window of its own, on the app's link to a
// simulated platform; the screen's delays and time-outs run on the fixture's
// manual clock (`Link` may set the link up otherwise). The theme goes on
// app-wide, style sheet included, as in the running app, and is taken off
// again after the test. A screen that opens dialogs stands in a navigator.
template <class View, class Link = UsbLinkFixture> class ScreenOnLinkFixture : public Link {
protected:
    void TearDown() override {
        window.reset();
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        Link::TearDown();
    }

    View& show(int width = 1300, int height = 800, const AppTheme& theme = darkTheme()) {
        applyTheme(*qApp, theme);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        if (inNavigator) {
            layout->setContentsMargins(0, 0, 0, 0);
            RouteTable routes;
            routes.add(QStringLiteral("/"), [this](QWidget* parent) { return view = new View(parent); });
            layout->addWidget(new Navigator(std::move(routes), QStringLiteral("/"), window.get()));
        } else {
            view = new View(window.get());
            layout->addWidget(view);
        }
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
        return *view;
    }

    bool inNavigator = false;
    std::unique_ptr<QWidget> window;
    View* view = nullptr;
};

} // namespace zelvo::testing
