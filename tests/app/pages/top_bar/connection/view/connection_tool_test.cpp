/*
 * Drives the shell's navigator to the connection route at a wide 1300 and a narrow 420 width. Each
 * time it checks that the route lands on the platform tools page, that the tool view is the
 * connection screen, and that the transport card shows the expected action text and badge, keeps
 * the action enabled, and is no wider than the window.
 */
#include "app/components/navigation/route_names.h"
#include "app/pages/platform_tools/platform_tools_page.h"
#include "app/pages/top_bar/connection/view/connection_dashboard.h"
#include "app/pages/top_bar/connection/view/transport_card.h"
#include "tests/app/components/navigation/shell_fixture.h"

using namespace zelvo;
using zelvo::testing::ShellTest;

namespace {
using ConnectionToolTest = ShellTest;
} // namespace

TEST_F(ConnectionToolTest, TheConnectionToolOfThePlatformPageIsTheConnectionScreen) {
    for (int width : {1300, 420}) {
        SCOPED_TRACE(width);
        // The shell starts on the first pass; the 420 pass reuses it and only resizes the root.
        if (!harness.root)
            start(width);
        harness.root->resize(width, 800);
        // Removing every route above the first leaves a single connection page on top, rather than
        // a second one stacked on the first pass's page.
        navigator().pushNamedAndRemoveUntil(routes::connection, {},
                                            [](const Route& r) { return r.isFirst(); });
        auto* tools = qobject_cast<PlatformToolsPage*>(page());
        ASSERT_NE(tools, nullptr);
        ASSERT_NE(tools->toolView(), nullptr);
        EXPECT_EQ(tools->toolView()->objectName(), QStringLiteral("platform-tool-connection"));
        auto* view = tools->toolView()->findChild<ConnectionView*>();
        ASSERT_NE(view, nullptr);
        // Start-up left auto-connect off: the user connects by hand.
        TransportCard* card = view->dashboard()->card();
        // Auto-connect is off at start-up, so the card must offer the manual connect action, and
        // that action must be usable.
        EXPECT_EQ(card->actionButton()->text(), QStringLiteral("Подключиться"));
        EXPECT_TRUE(card->actionButton()->isEnabled());
        EXPECT_EQ(card->badge()->text(), QStringLiteral("Нет подключения"));
        EXPECT_LE(card->width(), width);
    }
}
