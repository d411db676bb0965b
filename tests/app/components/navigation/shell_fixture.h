#pragma once

#include "app/components/navigation/menu.h"
#include "app/components/navigation/menu_panel.h"
#include "app/components/navigation/menu_rows.h"
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/sidebar_controller.h"
#include "app/components/theme/interface_theme.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "tests/support/app_harness.h"
#include "tests/support/event_loop.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zelvo::testing {

// The whole application in a window of a given width, with the link left alone.
class ShellTest : public ::testing::Test {
protected:
    void start(int width = 1300, int height = 800, std::vector<state::Override> overrides = {}) {
        if (!harness.store->contains(kAutoConnectUsbHidPreference))
            harness.store->setBool(kAutoConnectUsbHidPreference, false);
        harness.start(std::move(overrides));
        harness.root->resize(width, height);
        harness.root->show();
        QCoreApplication::processEvents();
    }

    Navigator& navigator() { return *harness.app().navigator(); }
    std::vector<QString> stack() {
        std::vector<QString> names;
        for (Route* route : navigator().routes())
            names.push_back(route->name());
        return names;
    }
    QWidget* page() { return navigator().pageOf(navigator().current()); }
    PageFrame* frame() { return page() ? page()->findChild<PageFrame*>() : nullptr; }
    // The panel the user sees: the open drawer's, else the side menu's.
    MenuPanel* panel() {
        PageFrame* f = frame();
        if (!f)
            return nullptr;
        if (Menu* drawer = f->drawerMenu())
            return drawer->panel();
        return f->sideMenu() ? f->sideMenu()->panel() : nullptr;
    }
    template <class T = QWidget> T* control(const QString& name) {
        MenuPanel* p = panel();
        return p ? p->findChild<T*>(name) : nullptr;
    }
    // Taps a control of the panel the user sees; false when there is none.
    bool tap(const QString& name) {
        QWidget* w = control(name);
        if (!w)
            return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        return true;
    }
    // Lets animations and the frames after a page change run.
    void settle() { ASSERT_TRUE(waitForAnimations()); }

    // The window at `size` in the theme of `mode`, settled; gives the name of
    // its screenshot, `prefix` followed by the size and the theme.
    QString showAs(const char* prefix, QSize size, ThemeMode mode) {
        harness.root->resize(size);
        harness.container().read(interfaceThemeProvider).select(mode);
        settle();
        return QStringLiteral("%1-%2x%3-%4")
            .arg(QLatin1String(prefix))
            .arg(size.width())
            .arg(size.height())
            .arg(mode == ThemeMode::dark ? "dark" : "light");
    }

    AppHarness harness;
};

} // namespace zelvo::testing
