/*
 * Drives the whole app shell through ShellTest. It covers the window widths that switch between a
 * drawer and a side menu, the navigation stack that menu taps build, and alias routes. It also
 * covers in-place switching between tools and sections, the connection status shortcut, expanding
 * groups, and collapsing the side menu. Each test starts the app, taps controls by object name and
 * checks the navigator's route stack, the current page and the menu panel's selection. Animated
 * changes are awaited with QTRY macros or settle() before the next step reads sizes or taps a row.
 */
#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/app_bar.h"
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/pages/platform_tools/platform_tools_page.h"
#include "app/pages/settings/base_settings.h"
#include "tests/app/components/navigation/shell_fixture.h"

using namespace zelvo;
using zelvo::testing::ShellTest;

using Stack = std::vector<QString>;

TEST_F(ShellTest, DrawerBelow600SideMenuFrom600) {
    // 599 px is one pixel below the 600 px width at which the side menu replaces the drawer.
    start(599);
    ASSERT_NE(frame(), nullptr);
    EXPECT_FALSE(frame()->hasSideMenu());
    auto* button = frame()->findChild<GlyphButton*>("open-navigation-menu");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), "Открыть меню");
    EXPECT_GE(button->width(), 44);
    EXPECT_EQ(frame()->appBar()->height(), ZelvoAppBar::kHeight);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(frame()->isDrawerOpen());
    EXPECT_FALSE(panel()->isDesktop());
    EXPECT_EQ(frame()->drawerMenu()->width(), Menu::kWidth);
    EXPECT_EQ(control("mobile-menu-collapse")->toolTip(), "Свернуть меню");
    EXPECT_EQ(control("menu-toggle"), nullptr) << "the drawer has no collapse button";
    ASSERT_TRUE(tap("mobile-menu-collapse"));
    EXPECT_FALSE(frame()->isDrawerOpen());

    // Widening the same window to 600 swaps in the side menu. The app bar is hidden and sized to
    // nothing, so it takes no room.
    harness.root->resize(600, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame()->hasSideMenu());
    EXPECT_FALSE(frame()->appBar()->isVisible());
    EXPECT_EQ(frame()->appBar()->size(), QSize(0, 0));
    EXPECT_EQ(frame()->sideMenu()->width(), DesktopMenu::kExpandedWidth);
    EXPECT_TRUE(panel()->isDesktop());
    EXPECT_NE(control("menu-toggle"), nullptr);

    // Back at 599 the side menu goes and the app bar returns.
    harness.root->resize(599, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame()->hasSideMenu());
    EXPECT_TRUE(frame()->appBar()->isVisible());
}

TEST_F(ShellTest, TheStackStaysAtHomePlusOnePage) {
    // Each menu tap replaces whatever page sits above home, so the stack never grows past two
    // routes.
    start();
    ASSERT_TRUE(tap("menu-item-/loudness"));
    EXPECT_EQ(stack(), (Stack{"/", "/loudness"}));
    ASSERT_TRUE(tap("menu-item-/fmRadio"));
    EXPECT_EQ(stack(), (Stack{"/", "/fmRadio"}));
    ASSERT_TRUE(tap("menu-item-/external_control"));
    EXPECT_EQ(stack(), (Stack{"/", "/external_control"}));
    EXPECT_EQ(panel()->selected(), "/external_control");
    // The page's own route again: nothing is pushed.
    ASSERT_TRUE(tap("menu-item-/external_control"));
    EXPECT_EQ(stack(), (Stack{"/", "/external_control"}));
    // Home pops back; no second home is pushed.
    ASSERT_TRUE(tap("menu-item-/"));
    EXPECT_EQ(stack(), (Stack{"/"}));
    ASSERT_TRUE(tap("menu-item-/"));
    EXPECT_EQ(stack(), (Stack{"/"}));
    EXPECT_TRUE(navigator().current()->isCurrent());

    // A group entry from the side menu opens its page without drawer arguments.
    ASSERT_TRUE(tap("menu-item-/base_settings"));
    EXPECT_EQ(stack(), (Stack{"/", "/base_settings"}));
    // A side-menu tap carries no arguments, unlike a tap in the drawer, which passes
    // AppSectionArguments.
    EXPECT_FALSE(navigator().current()->arguments().has_value());
    // Lets the new page's menu settle before one of its section rows is tapped.
    settle();
    // A section of the current page pushes nothing. The page changes its section, and the page,
    // the panel and the rows all report the change.
    ASSERT_TRUE(tap("settings-section-camera"));
    EXPECT_EQ(stack(), (Stack{"/", "/base_settings"}));
    // The settings page shows the chosen section in place.
    auto* settings = qobject_cast<GeneralSettingsPage*>(page());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->section(), "camera");
    EXPECT_EQ(panel()->selectedSection(), "camera");
    EXPECT_TRUE(control<MenuSectionRow>("settings-section-camera")->isSelected());
    EXPECT_FALSE(control<MenuSectionRow>("settings-section-all")->isSelected());
}

TEST_F(ShellTest, HomeInTheDrawerOnHomeOnlyClosesTheDrawer) {
    // 420 px is below 600, so the shell shows the drawer.
    start(420);
    frame()->openDrawer();
    // Home is already current, so tapping it only closes the drawer and leaves the stack as it is.
    ASSERT_TRUE(tap("menu-item-/"));
    EXPECT_FALSE(frame()->isDrawerOpen());
    EXPECT_EQ(stack(), (Stack{"/"}));
}

TEST_F(ShellTest, AGroupChosenInTheDrawerOpensWithTheDrawerStillOpen) {
    start(420);
    frame()->openDrawer();
    ASSERT_TRUE(tap("menu-item-/platform"));
    EXPECT_EQ(stack(), (Stack{"/", "/platform"}));
    // The pushed route carries AppSectionArguments with keepMenuOpen set. The pointer form of
    // any_cast yields null if the arguments hold another type.
    const auto* arguments = std::any_cast<AppSectionArguments>(&navigator().current()->arguments());
    ASSERT_NE(arguments, nullptr);
    EXPECT_TRUE(arguments->keepMenuOpen);
    // The new page opens its drawer after its first frame, on its own group.
    QTRY_VERIFY(frame() && frame()->isDrawerOpen());
    EXPECT_EQ(panel()->expandedGroup(), "/platform");
    // With no tool chosen, the platform page's default section, tool-information, is selected.
    EXPECT_EQ(panel()->selectedSection(), "tool-information");
    // Choosing a tool there switches in place and closes the drawer.
    auto* toolsPage = qobject_cast<PlatformToolsPage*>(page());
    ASSERT_NE(toolsPage, nullptr);
    settle();
    ASSERT_TRUE(tap("settings-section-tool-update"));
    // The tool changes on the same page object, and the drawer closes.
    EXPECT_EQ(toolsPage->tool(), SettingsTool::update);
    EXPECT_EQ(page(), toolsPage);
    EXPECT_FALSE(frame()->isDrawerOpen());
}

TEST_F(ShellTest, AliasRoutesBelongToTheirMenuEntry) {
    struct Case {
        const char* route;
        const char* entry;
        const char* section;
    } cases[] = {
        {routes::volumeAndDelay, "/channel_filter", "all"},
        {routes::connection, "/platform", "tool-connection"},
        {routes::console, "/diagnostics", "tool-console"},
        {routes::canBus, "/diagnostics", "can-bus"},
        {routes::rearCamera, "/base_settings", "camera"},
    };
    start();
    for (const Case& c : cases) {
        // Each alias is pushed over home alone: the isFirst predicate keeps only the first route
        // below it.
        navigator().pushNamedAndRemoveUntil(c.route, {}, [](const Route& r) { return r.isFirst(); });
        settle();
        SCOPED_TRACE(c.route);
        EXPECT_EQ(panel()->selected(), c.entry);
        EXPECT_EQ(panel()->selectedSection(), c.section);
        EXPECT_TRUE(control<MenuEntryRow>(QStringLiteral("menu-item-") + c.entry)->isSelected());
        // Only entries with sub-sections have a sub-list. For those, the group must be expanded
        // and only the row whose id matches the expected section may be selected.
        if (auto* sub = panel()->subList(c.entry)) {
            EXPECT_EQ(panel()->expandedGroup(), c.entry);
            for (MenuSectionRow* row : sub->rows())
                EXPECT_EQ(row->isSelected(), row->section().id == c.section)
                    << row->section().id.toStdString();
        }
    }
}

TEST_F(ShellTest, GroupEntriesOfAToolsPageSwitchInPlace) {
    start();
    // Opened with the update tool as its argument.
    navigator().pushNamed(routes::platform, SettingsTool(SettingsTool::update));
    auto* platformPage = qobject_cast<PlatformToolsPage*>(page());
    ASSERT_NE(platformPage, nullptr);
    EXPECT_EQ(platformPage->tool(), SettingsTool::update);
    // Tapping the group of the current tools page switches that page back to its default tool
    // instead of pushing a new page.
    ASSERT_TRUE(tap("menu-item-/platform"));
    EXPECT_EQ(page(), platformPage) << "nothing was pushed";
    EXPECT_EQ(platformPage->tool(), SettingsTool::information);
    EXPECT_EQ(panel()->selectedSection(), "tool-information");

    ASSERT_TRUE(tap("menu-item-/diagnostics"));
    EXPECT_EQ(stack(), (Stack{"/", "/diagnostics"}));
    auto* diagnosticsPage = qobject_cast<PlatformToolsPage*>(page());
    ASSERT_NE(diagnosticsPage, nullptr);
    settle();
    ASSERT_TRUE(tap("settings-section-tool-log"));
    EXPECT_EQ(diagnosticsPage->tool(), SettingsTool::log);
    // The diagnostics entry works the same way and resets the page from log to the default console
    // tool.
    ASSERT_TRUE(tap("menu-item-/diagnostics"));
    EXPECT_EQ(page(), diagnosticsPage);
    EXPECT_EQ(diagnosticsPage->tool(), SettingsTool::console);

    // The CAN bus: its menu marks "Диагностика" and "CAN-шина".
    ASSERT_TRUE(tap("settings-section-can-bus"));
    EXPECT_EQ(stack(), (Stack{"/", "/canBus"}));
    EXPECT_EQ(panel()->selected(), "/diagnostics");
    EXPECT_EQ(panel()->selectedSection(), "can-bus");
    settle();
    EXPECT_TRUE(control<MenuSectionRow>("settings-section-can-bus")->isSelected());
    // Its menu has no callback: "Диагностика" opens the diagnostics page.
    ASSERT_TRUE(tap("menu-item-/diagnostics"));
    EXPECT_EQ(stack(), (Stack{"/", "/diagnostics"}));

    // From the CAN bus page, a tool section replaces /canBus with the diagnostics page opened on
    // that tool.
    navigator().pushNamedAndRemoveUntil(routes::canBus, {}, [](const Route& r) { return r.isFirst(); });
    settle();
    ASSERT_TRUE(tap("settings-section-tool-console"));
    EXPECT_EQ(stack(), (Stack{"/", "/diagnostics"}));
    auto* fromCan = qobject_cast<PlatformToolsPage*>(page());
    ASSERT_NE(fromCan, nullptr);
    EXPECT_EQ(fromCan->tool(), SettingsTool::console);
}

TEST_F(ShellTest, ConnectionStatusTapOpensTheConnectionTool) {
    start();
    navigator().pushNamed(routes::platform);
    auto* platformPage = qobject_cast<PlatformToolsPage*>(page());
    // On the platform page, the status tap switches its tool to connection without pushing.
    ASSERT_TRUE(tap("sidebar-connection-status"));
    EXPECT_EQ(page(), platformPage) << "switched in place";
    EXPECT_EQ(platformPage->tool(), SettingsTool::connection);

    // From another page, the tap replaces that page with /platform opened on the connection tool;
    // from home it pushes the same route.
    navigator().pushNamedAndRemoveUntil(routes::diagnostics, {}, [](const Route& r) { return r.isFirst(); });
    ASSERT_TRUE(tap("sidebar-connection-status"));
    EXPECT_EQ(stack(), (Stack{"/", "/platform"}));
    auto* opened = qobject_cast<PlatformToolsPage*>(page());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->tool(), SettingsTool::connection);

    ASSERT_TRUE(tap("menu-item-/"));
    ASSERT_TRUE(tap("sidebar-connection-status"));
    EXPECT_EQ(stack(), (Stack{"/", "/platform"}));
    EXPECT_EQ(qobject_cast<PlatformToolsPage*>(page())->tool(), SettingsTool::connection);
}

TEST_F(ShellTest, ExpandArrowsKeepOneGroupOpen) {
    start();
    settle();
    EXPECT_EQ(panel()->expandedGroup(), std::nullopt) << "home has no sub-sections";
    auto* platformArrow = control<MenuExpandButton>("menu-expand-/platform");
    ASSERT_NE(platformArrow, nullptr);
    EXPECT_EQ(platformArrow->toolTip(), "Развернуть раздел");
    auto* platformList = control<MenuSubList>("menu-children-/platform");
    auto* settingsList = control<MenuSubList>("menu-children-/base_settings");
    EXPECT_FALSE(platformList->isVisible()) << "a closed list takes no space";
    EXPECT_EQ(platformList->height(), 0);

    // The arrow only expands the group. Its tooltip flips, and the list and arrow animate to full
    // progress and 180 degrees.
    ASSERT_TRUE(tap("menu-expand-/platform"));
    EXPECT_EQ(panel()->expandedGroup(), "/platform");
    EXPECT_EQ(platformArrow->toolTip(), "Свернуть раздел");
    QTRY_COMPARE(platformList->progress(), 1.0);
    QTRY_COMPARE(platformArrow->angle(), 180.0);
    // /platform has four sections, so the opened list must be taller than 4 × 30 = 120 px.
    EXPECT_GT(platformList->height(), 4 * 30);
    EXPECT_EQ(stack(), (Stack{"/"})) << "the arrow only unfolds";

    // Opening another group closes the first, so only one group stays expanded.
    ASSERT_TRUE(tap("menu-expand-/base_settings"));
    EXPECT_EQ(panel()->expandedGroup(), "/base_settings");
    // The closing list ignores taps while it shrinks.
    EXPECT_TRUE(platformList->isClosing());
    EXPECT_TRUE(platformList->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTRY_VERIFY(!platformList->isVisible());
    QTRY_COMPARE(settingsList->progress(), 1.0);

    // Tapping the expanded group's arrow again collapses it and leaves no group expanded.
    ASSERT_TRUE(tap("menu-expand-/base_settings"));
    EXPECT_EQ(panel()->expandedGroup(), std::nullopt);
    QTRY_VERIFY(!settingsList->isVisible());
}

TEST_F(ShellTest, CollapsedSideMenuShowsIconsAndExpandsForAGroup) {
    start();
    // The toggle stores the collapsed state under kSidebarCollapsedKey, and the menu animates to
    // its collapsed width.
    ASSERT_TRUE(tap("menu-toggle"));
    EXPECT_EQ(harness.store->getBool(kSidebarCollapsedKey), true);
    QTRY_COMPARE(frame()->sideMenu()->width(), DesktopMenu::kCollapsedWidth);
    EXPECT_TRUE(panel()->isCompact());
    auto* toggle = control<MenuToggleButton>("menu-toggle");
    EXPECT_EQ(toggle->toolTip(), "Развернуть меню");
    EXPECT_EQ(toggle->accessibleName(), "Развернуть меню");
    // In compact mode each row's title moves into its tooltip, and the expand arrows are hidden.
    EXPECT_EQ(control<MenuEntryRow>("menu-item-/loudness")->toolTip(), "Тонкомпенсация");
    EXPECT_FALSE(control("menu-expand-/platform")->isVisible());
    EXPECT_EQ(panel()->findChild<QWidget*>("menu-header")->height(), 72);

    // A page of a group with sub-sections: its group is expanded, but the
    // compact layout shows no sub-list and leaves no gap for one.
    navigator().pushNamed(routes::platform);
    settle();
    EXPECT_EQ(panel()->expandedGroup(), "/platform");
    EXPECT_FALSE(control("menu-children-/platform")->isVisible());
    EXPECT_EQ(control("menu-item-/base_settings")->y(),
              control("menu-item-/platform")->geometry().bottom() + 1);

    // Choosing a group while collapsed opens its page, expands the menu again and stores false.
    ASSERT_TRUE(tap("menu-item-/base_settings"));
    EXPECT_EQ(harness.store->getBool(kSidebarCollapsedKey), false);
    EXPECT_EQ(stack(), (Stack{"/", "/base_settings"}));
    QTRY_COMPARE(frame()->sideMenu()->width(), DesktopMenu::kExpandedWidth);
    EXPECT_FALSE(panel()->isCompact());
    EXPECT_EQ(control<MenuToggleButton>("menu-toggle")->accessibleName(), "Свернуть меню");
}

TEST_F(ShellTest, CollapsedStateSurvivesARestart) {
    start();
    // The collapse is waited out, so the stored flag is set before the app is torn down.
    ASSERT_TRUE(tap("menu-toggle"));
    QTRY_COMPARE(frame()->sideMenu()->width(), DesktopMenu::kCollapsedWidth);

    // The next run on the same store.
    auto store = harness.store;
    // The first app is destroyed before the second starts on the same store, so only stored state
    // carries over.
    harness.root.reset();
    zelvo::testing::AppHarness next(store);
    next.start();
    next.root->resize(1300, 800);
    next.root->show();
    QCoreApplication::processEvents();
    Navigator& nav = *next.app().navigator();
    // The width is read right after startup without waiting, so the collapsed width must hold from
    // the start.
    auto* side = nav.pageOf(nav.current())->findChild<DesktopMenu*>();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->width(), DesktopMenu::kCollapsedWidth);
    EXPECT_TRUE(side->panel()->isCompact());
}

// A selected row's title is bold, on as many lines as its normal weight
// takes: in the side menu at the widest and narrowest windows that show it,
// and in the drawer, every title stays on one line when selected.
TEST_F(ShellTest, ASelectedRowKeepsItsTitleOnOneLine) {
    // At 1300 and 600 px the side menu shows; at 400 px the drawer is used and is opened by its
    // button first.
    start();
    for (auto [width, height] : {std::pair{1300, 800}, std::pair{600, 600}, std::pair{400, 600}}) {
        SCOPED_TRACE(width);
        harness.root->resize(width, height);
        settle();
        if (!frame()->hasSideMenu()) {
            QTest::mouseClick(frame()->findChild<QWidget*>("open-navigation-menu"), Qt::LeftButton);
            settle();
        }
        MenuPanel* menu = panel();
        ASSERT_NE(menu, nullptr);
        // Selects a row only for the check and then restores its previous state, so the panel's
        // real selection is unchanged for the rows that follow.
        auto check = [](auto* row) {
            const bool was = row->isSelected();
            row->setSelected(true);
            EXPECT_EQ(row->titleFont().weight(), QFont::Bold) << row->text().toStdString();
            EXPECT_EQ(row->titleLines(), 1) << row->text().toStdString() << " at " << row->width();
            row->setSelected(was);
        };
        for (MenuEntryRow* row : menu->findChildren<MenuEntryRow*>())
            check(row);
        for (MenuSubList* list : menu->findChildren<MenuSubList*>()) {
            // The arrow is tapped only when the group is not already open, since tapping an
            // expanded group's arrow would close it.
            if (menu->expandedGroup() != list->route()) {
                ASSERT_TRUE(tap(QStringLiteral("menu-expand-") + list->route()));
            }
            // Rows are measured only after the list has fully opened.
            QTRY_COMPARE(list->progress(), 1.0);
            for (MenuSectionRow* row : list->rows())
                check(row);
        }
        // The drawer is closed again so that a later width does not start with it open.
        if (frame()->isDrawerOpen()) {
            ASSERT_TRUE(tap("mobile-menu-collapse"));
        }
    }
}
