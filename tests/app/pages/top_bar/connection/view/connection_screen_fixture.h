/*
 * Layers a windowed connection screen on top of any Base fixture. showScreen builds a themed
 * top-level window with 20 px margins around a Navigator whose root route creates the
 * ConnectionView and stores it in view. It then shows the window and processes events before
 * returning. The accessors all go through view, so they are usable only after showScreen.
 */
#pragma once

#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/disclosure.h"
#include "app/pages/top_bar/connection/view/connection_dashboard.h"
#include "app/pages/top_bar/connection/view/routing_panel.h"
#include "app/pages/top_bar/connection/view/transport_card.h"
#include "app/pages/top_bar/connection/view/transport_statistics.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTest>

#include <memory>

namespace zelvo::testing {

// The connection screen as the page of a window of its own, on top of a fixture that
// provides the app-wide container. The window goes before the container.
template <class Base> class ConnectionScreenFixture : public Base {
protected:
    void TearDown() override {
        window.reset();
        Base::TearDown();
    }

    // Each call replaces window, and assigning the new unique_ptr destroys the previous window
    // with its whole screen; that lets a test call it once per case.
    ConnectionView& showScreen(int width = 900, int height = 1100, const AppTheme& theme = darkTheme()) {
        window = std::make_unique<QWidget>();
        applyTheme(*window, theme);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(20, 20, 20, 20);
        // A navigator of its own, which holds the screen's snack bars.
        RouteTable routes;
        routes.add(QStringLiteral("/"),
                   [this](QWidget* parent) { return view = new ConnectionView(parent); });
        layout->addWidget(new Navigator(std::move(routes), QStringLiteral("/"), window.get()));
        window->resize(width, height);
        window->show();
        // Processing events lets show and the layout settle before geometry or visibility is read.
        QApplication::processEvents();
        return *view;
    }

    // findChild searches the window's whole tree by object name and gives null when nothing
    // matches.
    template <class T> T* find(const QString& name) const { return window->findChild<T*>(name); }

    TransportCard& card() const { return *view->dashboard()->card(); }
    ConnectionActionButton& action() const { return *card().actionButton(); }
    QString badgeText() const { return card().badge()->text(); }
    ToggleSwitch& autoSwitch() const { return *card().automaticOption()->toggle(); }
    Chip& chip(Routing direction, ExchangeInterface interface) const {
        return *view->dashboard()->routing()->row(direction)->chip(interface);
    }
    PacketCounter& counter(int index) const {
        return *view->dashboard()->transportStatistics()->counter(index);
    }

    // QTest clicks at the centre of the button with the left mouse button.
    static void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    std::unique_ptr<QWidget> window;
    ConnectionView* view = nullptr;
};

} // namespace zelvo::testing
