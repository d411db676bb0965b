/*
 * Renders the connection screen connected and disconnected, at 1000 px and 380 px, in both themes,
 * and grabs the whole window as an image. In each case one pixel inside the badge is compared with
 * the expected state colour mixed over the palette surface at kBadgeTintOpacity, within a small
 * per-channel tolerance. It also checks that the card's right edge stays within the window.
 */
#include "tests/app/driver/connection_fixture.h"
#include "tests/app/pages/top_bar/connection/view/connection_screen_fixture.h"

#include <QDir>
#include <QImage>
#include <QProcessEnvironment>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

using ConnectionScreenRenderTest = ConnectionScreenFixture<ConnectionFixture>;

// Compares red, green and blue within the tolerance and ignores alpha.
bool near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Renders the screen connected and not, wide and narrow, in both themes; with
// ZELVO_SCREENSHOT_DIR set the pictures are kept there for a look.
TEST_F(ConnectionScreenRenderTest, TheBadgeIsDrawnInTheStateColourOfEachThemeAtEveryWidth) {
    const QString keep =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELVO_SCREENSHOT_DIR"));
    // The directory is created only when the variable is set; otherwise nothing is written.
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    struct Case {
        bool connected;
        int width;
        bool light;
        QRgb badge;
    };
    const std::vector<Case> cases = {
        {true, 1000, false, 0xFF58D69E}, {true, 1000, true, 0xFF18734A},   {true, 380, false, 0xFF58D69E},
        {true, 380, true, 0xFF18734A},   {false, 1000, false, 0xFFA6B3BD}, {false, 1000, true, 0xFF536773},
        {false, 380, false, 0xFFA6B3BD}, {false, 380, true, 0xFF536773},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("connection-%1-%2-%3")
                                 .arg(c.connected ? "connected" : "disconnected",
                                      c.width > 600 ? "wide" : "narrow", c.light ? "light" : "dark");
        SCOPED_TRACE(name.toStdString());
        // Both states are reset in every case so that the counts and routing of an earlier
        // connected case do not carry over.
        connection().setState({});
        hid().setState({});
        if (c.connected) {
            connection().copyWith({.autoConnectionHid = false});
            hid().setStatus(WorkState::connected);
            // The platform sends on USB HID, sees a phone on Bluetooth and mirrors to it.
            connection().update(*received("0 5 0 1 0 0 0 1 1"));
            // Gives the received and sent counters multi-digit values and the receive-error
            // counter one, so the expanded statistics have content to render.
            for (int i = 0; i < 1234; ++i)
                hid().incrementSuccesIn();
            for (int i = 0; i < 87; ++i)
                hid().incrementSuccesOut();
            hid().incrementErrorIn();
        }
        showScreen(c.width, 1500, c.light ? lightTheme() : darkTheme());
        view->dashboard()->statistics()->setExpanded(true);
        QApplication::processEvents();

        const QImage shot = window->grab().toImage();
        if (!keep.isEmpty())
            shot.save(QDir(keep).filePath(name + QStringLiteral(".png")));
        ConnectionStateBadge* badge = card().badge();
        // The sample point is height/2 in from the badge's left edge and 4 px down, mapped into
        // window coordinates because the grab covers the whole window.
        const QPoint inside = badge->mapTo(window.get(), QPoint(badge->height() / 2, 4));
        const AppPalette palette = c.light ? kLightPalette : kDarkPalette;
        // The expected pixel is the state colour blended onto the surface at the badge's tint
        // opacity, not the raw state colour.
        const QColor expected = mixColors(QColor::fromRgba(c.badge), kBadgeTintOpacity, palette.surface());
        EXPECT_TRUE(near(shot.pixelColor(inside), expected))
            << shot.pixelColor(inside).name().toStdString() << " for " << expected.name().toStdString();
        // The card sits on the page, inside the window.
        EXPECT_LE(card().mapTo(window.get(), QPoint(card().width(), 0)).x(), c.width);
    }
}
