/*
 * Tests how PlatformToolsPage picks its tool group and tool from the route and its arguments,
 * switches tools from the menu, builds a fresh view for each tool, and follows the window width
 * with its inset and drawer. The fixture's open replaces the navigation stack above the first
 * route with the given route and returns the page, or null when the top page is not a
 * PlatformToolsPage. Tool views can be swapped through an override of settingsToolPageProvider, as
 * the view-counting test does.
 */
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/pages/firmware_maker/view/firmware_maker_view.h"
#include "app/pages/platform_tools/platform_tools_page.h"
#include "app/pages/platform_tools/settings_tool_pages.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/support/layout_checks.h"

#include <QLabel>
#include <QLayout>

using namespace zelvo;
using zelvo::testing::ShellTest;

namespace {

// A tool view that counts how many were made.
int madeViews = 0;
// Increments the global counter in its constructor; the test that uses it resets the counter
// before starting.
struct CountingView : QLabel {
    explicit CountingView(QWidget* parent) : QLabel("counting", parent) { ++madeViews; }
};

class PlatformToolsPageTest : public ShellTest {
protected:
    // The predicate keeps only the first route, so the stack becomes "/" plus the opened route.
    PlatformToolsPage* open(const char* route, RouteArguments arguments = {}) {
        navigator().pushNamedAndRemoveUntil(route, std::move(arguments),
                                            [](const Route& r) { return r.isFirst(); });
        return qobject_cast<PlatformToolsPage*>(page());
    }
};

} // namespace

// Each route has a group and an initial tool. A SettingsTool argument of the same group replaces
// the initial tool. A tool of the other group, or a plain string argument, is ignored. For each
// case the view's object name is "platform-tool-" plus the tool's name, and both the panel and the
// menu row select the tool's section.
TEST_F(PlatformToolsPageTest, RoutesAndArgumentsChooseTheTool) {
    start();
    struct Case {
        const char* route;
        RouteArguments arguments;
        ToolMenuGroup group;
        SettingsTool::Value tool;
    } cases[] = {
        {routes::platform, {}, ToolMenuGroup::platform, SettingsTool::information},
        {routes::connection, {}, ToolMenuGroup::platform, SettingsTool::connection},
        {routes::diagnostics, {}, ToolMenuGroup::diagnostics, SettingsTool::console},
        {routes::console, {}, ToolMenuGroup::diagnostics, SettingsTool::console},
        // A route argument of the page's group wins over the initial tool.
        {routes::diagnostics, SettingsTool(SettingsTool::registers), ToolMenuGroup::diagnostics,
         SettingsTool::registers},
        {routes::connection, SettingsTool(SettingsTool::update), ToolMenuGroup::platform,
         SettingsTool::update},
        // One of the other group is not accepted.
        {routes::platform, SettingsTool(SettingsTool::console), ToolMenuGroup::platform,
         SettingsTool::information},
        {routes::console, SettingsTool(SettingsTool::connection), ToolMenuGroup::diagnostics,
         SettingsTool::console},
        {routes::platform, QString("tool-update"), ToolMenuGroup::platform, SettingsTool::information},
    };
    for (const Case& c : cases) {
        PlatformToolsPage* tools = open(c.route, c.arguments);
        ASSERT_NE(tools, nullptr) << c.route;
        SCOPED_TRACE(c.route);
        EXPECT_EQ(tools->group(), c.group);
        EXPECT_EQ(tools->tool(), c.tool);
        const SettingsTool tool(c.tool);
        ASSERT_NE(tools->toolView(), nullptr);
        EXPECT_EQ(tools->toolView()->objectName(), QStringLiteral("platform-tool-") + tool.name());
        EXPECT_EQ(panel()->selectedSection(), tool.section());
        EXPECT_TRUE(
            control<MenuSectionRow>(QStringLiteral("settings-section-") + tool.section())->isSelected());
    }
}

// Sections outside the diagnostics group, including "all", leave the console shown. The menu's
// section always follows the shown tool, and switching tools pushes no route, so the stack still
// holds "/" and "/diagnostics".
TEST_F(PlatformToolsPageTest, MenuSelectionSwitchesOnlyToToolsOfTheGroup) {
    start();
    PlatformToolsPage* tools = open(routes::diagnostics);
    ASSERT_NE(tools, nullptr);
    QWidget* consoleView = tools->toolView();
    struct Case {
        const char* section;
        SettingsTool::Value shown;
    } cases[] = {
        {"can-bus", SettingsTool::console}, {"tool-update", SettingsTool::console},
        {"all", SettingsTool::console},     {"tool-registers", SettingsTool::registers},
        {"tool-log", SettingsTool::log},
    };
    for (const Case& c : cases) {
        tools->selectSection(c.section);
        EXPECT_EQ(tools->tool(), c.shown) << c.section;
        EXPECT_EQ(tools->frame()->menuFields().section, SettingsTool(c.shown).section());
    }
    EXPECT_NE(tools->toolView(), consoleView);
    EXPECT_EQ(stack(), (std::vector<QString>{"/", "/diagnostics"}));
}

// Only the registers tool is built by the counting factory. Opening it makes one view, and going
// to the log and back makes a second, so a view is rebuilt on each change.
TEST_F(PlatformToolsPageTest, EachToolChangeMakesANewView) {
    madeViews = 0;
    start(1300, 800, {state::overrideWith(settingsToolPageProvider, [](state::ProviderContainer&) {
              auto pages = std::make_shared<SettingsToolPages>();
              pages->set(SettingsTool::registers, [](QWidget* parent) { return new CountingView(parent); });
              return pages;
          })});
    PlatformToolsPage* tools = open(routes::diagnostics, SettingsTool(SettingsTool::registers));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(madeViews, 1);
    EXPECT_NE(tools->toolView()->findChild<CountingView*>(), nullptr);
    tools->selectSection("tool-log");
    tools->selectSection("tool-registers");
    EXPECT_EQ(madeViews, 2) << "no view is kept across a tool change";
}

// At 1300 wide the body inset is 20 on each side and openDrawer has no effect. At 500 wide the
// inset is 12 and the drawer opens. At 900 wide the open drawer is closed.
TEST_F(PlatformToolsPageTest, InsetAndDrawerFollowTheLayout) {
    start(1300);
    PlatformToolsPage* tools = open(routes::platform, AppSectionArguments{});
    ASSERT_NE(tools, nullptr);
    auto inset = [tools] {
        return tools->findChild<QWidget*>("platform-tools-body")->layout()->contentsMargins();
    };
    EXPECT_EQ(inset(), QMargins(20, 20, 20, 20));
    // With a side menu there is no drawer, and the drawer arguments open none.
    settle();
    EXPECT_FALSE(tools->frame()->isDrawerOpen());
    tools->frame()->openDrawer();
    EXPECT_FALSE(tools->frame()->isDrawerOpen());

    harness.root->resize(500, 800);
    // Delivers the resize, so the layout class and margins update before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(inset(), QMargins(12, 12, 12, 12));
    tools->frame()->openDrawer();
    EXPECT_TRUE(tools->frame()->isDrawerOpen());
    // Widening the window takes the drawer away.
    harness.root->resize(900, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools->frame()->isDrawerOpen());
}

TEST_F(PlatformToolsPageTest, TheFirmwareMakerToolShowsThePackagingScreen) {
    start();
    PlatformToolsPage* tools = open(routes::platform, SettingsTool(SettingsTool::firmwareMaker));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->tool(), SettingsTool::firmwareMaker);
    ASSERT_NE(tools->toolView(), nullptr);
    // The maker view may be the tool view itself or a child of it.
    EXPECT_TRUE(tools->toolView()->findChild<FirmwareMakerView*>() ||
                qobject_cast<FirmwareMakerView*>(tools->toolView()));
    settle();
    zelvo::testing::keepScreenshot(*harness.root, QStringLiteral("maker-in-tools"));
}
