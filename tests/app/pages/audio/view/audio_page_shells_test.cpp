/*
 * Opens the audio routes inside the navigation shell and checks three things: which page each
 * route shows, whether the width gives a side menu or an app-bar drawer, and the body colour drawn
 * under each theme. Theme changes go through the interface theme provider in the harness
 * container. keep writes screenshots only when ZELVO_SCREENSHOT_DIR is set.
 */
#include "app/components/navigation/route_names.h"
#include "app/components/theme/interface_theme.h"
#include "app/pages/audio/view/audio_page_shells.h"
#include "tests/app/components/navigation/shell_fixture.h"

#include <QDir>
#include <QImage>

namespace zelvo::testing {
namespace {

// Where the screenshots go: ZELVO_SCREENSHOT_DIR, when set.
void keep(QWidget* root, const QString& name) {
    const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        root->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

class AudioPageShellsTest : public ShellTest {
protected:
    void open(const char* route) {
        // Removing routes until the first one keeps the stack at two entries, however many times a
        // test opens a page.
        navigator().pushNamedAndRemoveUntil(QString::fromLatin1(route), {},
                                            [](const Route& r) { return r.isFirst(); });
        settle();
    }
    void atWidth(int width, bool sideMenu);
    // Without a side menu the app bar's menu button opens the drawer.
    void expectDrawerFromAppBar() {
        auto* button = frame()->findChild<QWidget*>(QStringLiteral("open-navigation-menu"));
        ASSERT_NE(button, nullptr);
        // Clicking the app bar's menu button must open the drawer, which is then closed again for
        // the next check.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(frame()->isDrawerOpen());
        frame()->closeDrawer();
    }
    // The colour of the body beside the editor's panels, as drawn.
    QColor bodyColour() {
        QWidget* content = frame()->content();
        const QImage image = harness.root->grab().toImage();
        // The sample point is 3 px in from the content's left edge at half its height, mapped to
        // root coordinates: this is body beside the panels, not a panel.
        const QPoint at = content->mapTo(harness.root.get(), QPoint(3, content->height() / 2));
        return image.pixelColor(at);
    }
};

TEST_F(AudioPageShellsTest, BothChannelRoutesShowTheFilterPageOnItsOwnBackground) {
    start();
    // Both routes show the ChannelFilter page with a side menu at the default width.
    for (const char* route : {routes::channelFilter, routes::volumeAndDelay}) {
        open(route);
        ASSERT_TRUE(qobject_cast<ChannelFilter*>(page())) << route;
        EXPECT_TRUE(frame()->hasSideMenu());
    }
    for (auto [mode, colour, name] : {std::tuple{ThemeMode::dark, QColor(0x10, 0x15, 0x1D), "dark"},
                                      std::tuple{ThemeMode::light, QColor(0xED, 0xF2, 0xF5), "light"}}) {
        harness.container().read(interfaceThemeProvider).select(mode);
        settle();
        EXPECT_EQ(bodyColour(), colour) << name;
        keep(harness.root.get(), QStringLiteral("channel_filter_1300_") + name);
    }
}

// The loudness page and the channel filter page at one window width, with
// their menus where the width puts them.
void AudioPageShellsTest::atWidth(int width, bool sideMenu) {
    start(width, 800);
    open(routes::loudness);
    ASSERT_TRUE(qobject_cast<Loudness*>(page()));
    EXPECT_EQ(frame()->hasSideMenu(), sideMenu) << width;
    if (!sideMenu)
        expectDrawerFromAppBar();
    // For each theme, both pages are shot in turn. The final open of loudness leaves the next
    // theme starting on the same page.
    for (auto [mode, name] : {std::pair{ThemeMode::dark, "dark"}, std::pair{ThemeMode::light, "light"}}) {
        harness.container().read(interfaceThemeProvider).select(mode);
        settle();
        keep(harness.root.get(), QStringLiteral("loudness_%1_").arg(width) + name);
        open(routes::channelFilter);
        EXPECT_EQ(frame()->hasSideMenu(), sideMenu) << width;
        if (!sideMenu)
            expectDrawerFromAppBar();
        keep(harness.root.get(), QStringLiteral("channel_filter_%1_").arg(width) + name);
        open(routes::loudness);
    }
}

// 599 and 600 px sit on either side of the width where the side menu replaces the drawer.
TEST_F(AudioPageShellsTest, At599PixelsTheMenuIsADrawer) {
    atWidth(599, false);
}

TEST_F(AudioPageShellsTest, At600PixelsTheSideMenuIsThere) {
    atWidth(600, true);
}

} // namespace
} // namespace zelvo::testing
