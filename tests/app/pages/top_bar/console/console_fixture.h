#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/driver/distributor.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "app/pages/top_bar/console/view/console_message_list.h"
#include "app/pages/top_bar/console/view/console_view.h"
#include "tests/app/driver/driver_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace zelvo::testing {

// A console screen as the page of a navigator's route in a window of its
// own, on the app-wide container of the driver fixture (console buffer,
// sender, dispatcher). Dialogs and sheets open over it as popup routes; its
// refreshes and notices run on a manual clock.
class ConsoleFixture : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override {
        return {
            state::overrideWithValue(clock::uiClockProvider, std::shared_ptr<clock::UiClock>(manualClock))};
    }

    void TearDown() override {
        _window.reset();
        Responsive::setTextScale(1.0);
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        drainPostedEvents();
        DriverFixture::TearDown();
    }

    ConsoleView& open(QSize size = {1280, 800}, const AppTheme* theme = nullptr) {
        if (theme)
            applyTheme(*qApp, *theme);
        _window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        RouteTable routes;
        routes.add(QStringLiteral("/console"),
                   [this](QWidget* parent) { return view = new ConsoleView(parent); });
        routes.add(QStringLiteral("/other"), [](QWidget* parent) { return new QWidget(parent); });
        navigator = new Navigator(std::move(routes), QStringLiteral("/console"), _window.get());
        layout->addWidget(navigator);
        _window->resize(size);
        _window->show();
        settle();
        return *view;
    }

    QWidget& window() { return *_window; }

    // Lets the console take the buffer's latest state and lay out its rows.
    void settle() {
        drainPostedEvents();
        manualClock->advance(ConsoleFeed::kRefreshInterval);
        drainPostedEvents();
        QCoreApplication::processEvents();
    }

    // Runs refreshes until `condition` holds (a stream's messages come from
    // the link's threads); answers whether it held.
    bool settleUntil(const std::function<bool()>& condition) {
        return waitFor([&] {
            settle();
            return condition();
        });
    }

    template <class T = QWidget> T* find(const QString& name) const { return _window->findChild<T*>(name); }

    // The dialog or sheet open over the console, or none.
    template <class T> T* shown() const {
        for (T* popup : _window->findChildren<T*>())
            if (popup->isVisible())
                return popup;
        return nullptr;
    }

    void receive(std::string_view text) { distributor().receiver(received(text)); }

    ConsoleMessageModel& rows() { return view->feed().model(); }
    QString rowText(int row) { return rows().row(row).text; }

    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    ConsoleView* view = nullptr;
    Navigator* navigator = nullptr;
    std::shared_ptr<clock::ManualClock> manualClock = std::make_shared<clock::ManualClock>();

private:
    std::unique_ptr<QWidget> _window;
};

} // namespace zelvo::testing
