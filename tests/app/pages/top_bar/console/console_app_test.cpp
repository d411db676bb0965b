/*
 * Runs the console inside the full application shell, where it is the tool of the diagnostics
 * page. One test types a command with no platform connected and expects the command to be listed
 * and marked as not sent. A parameterised test fills the console with eight messages, mixing
 * incoming records fed to the distributor with commands sent as the page. For each width and theme
 * it then grabs the root window as it is, after a pause and after resuming, and saves the images
 * when ZELVO_SCREENSHOT_DIR is set.
 */
#include "app/components/navigation/route_names.h"
#include "app/components/theme/interface_theme.h"
#include "app/driver/data_console.h"
#include "app/driver/distributor.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "app/pages/top_bar/console/view/console_view.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/sent_commands.h"

#include <QDir>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <algorithm>

using namespace zelvo;
using zelvo::testing::sendAsPage;
using zelvo::testing::ShellTest;

namespace {

// The console inside the running application: the diagnostics page's tool.
class ConsoleAppTest : public ShellTest {
protected:
    // Starts the shell at the given size, opens the diagnostics route and settles it. It then
    // looks for the console under the host widget named "platform-tool-console"; a missing host or
    // console gives nullptr, which callers assert on.
    ConsoleView* openDiagnostics(int width, int height) {
        start(width, height);
        navigator().pushNamed(routes::diagnostics);
        settle();
        QWidget* host = page()->findChild<QWidget*>(QStringLiteral("platform-tool-console"));
        return host ? host->findChild<ConsoleView*>() : nullptr;
    }

    // Size and data come from the view, not from a terminator, so an embedded NUL byte reaches
    // byteToCommandMsg intact. Every message is tagged as USB HID.
    static CommandMsgRef received(std::string_view text) {
        return std::make_shared<const CommandMsg>(byteToCommandMsg(
            text.size(), reinterpret_cast<const uint8_t*>(text.data()), ExchangeInterface::usbHid));
    }

    // A little of everything the console shows.
    void fill() {
        Distributor& dispatcher = distributor();
        // Incoming records go through the distributor and outgoing ones through sendAsPage, so
        // both directions appear. There are eight messages in all, which is the row count the
        // screenshot test waits for.
        dispatcher.receiver(received("0 3 1 2 5 7"));
        sendAsPage("1 4");
        dispatcher.receiver(received("4 3 0 30"));
        dispatcher.receiver(received("1 2 3 14 1"));
        // The explicit length of 13 covers "7 9 " (4), ESC (1), "[0m" (3), NUL (1) and "tail" (4).
        // Without it, the view would end at the NUL.
        dispatcher.receiver(received(std::string_view("7 9 \x1b[0m\0tail", 13)));
        sendAsPage("4 3=0 45");
        dispatcher.receiver(received(
            "4 44 255 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29"));
        sendAsPage("1 5");
    }
};

} // namespace

TEST_F(ConsoleAppTest, TheDiagnosticsPageShowsTheConsoleAndItSendsThroughTheApplication) {
    ConsoleView* console = openDiagnostics(1300, 800);
    ASSERT_NE(console, nullptr) << "the diagnostics page's console tool is the console";
    // The diagnostics page is on top, so its console feed is active and taking copies of the
    // buffer.
    EXPECT_TRUE(console->feed().pageActive());

    // No platform is connected: the command is listed, marked as not sent.
    auto* command = console->findChild<QLineEdit*>(QStringLiteral("console-command"));
    QTest::keyClicks(command, QStringLiteral("1 5"));
    QTest::keyClick(command, Qt::Key_Return);
    // The row reaches the model through the feed's refresh, not at once, so the test polls for it.
    ASSERT_TRUE(zelvo::testing::waitFor([&] { return console->feed().model().rowCount() == 1; }));
    EXPECT_EQ(console->feed().model().row(0).text, QStringLiteral("1 5"));
    // No platform is connected, so the command never left the application, yet it is still listed
    // with entry.notSent set.
    EXPECT_TRUE(console->feed().model().row(0).entry.notSent);
}

// Pictures of the console in the application, for a person to look at:
// written where ZELVO_SCREENSHOT_DIR points, when it is set.
struct ScreenshotCase {
    // Used in the saved file name and, with '-' replaced by '_', in the generated test name.
    const char* name;
    QSize size;
    // Written under kInterfaceThemeKey in the store before the shell starts.
    const char* theme;
};

class ConsoleScreenshotInAppTest : public ConsoleAppTest,
                                   public ::testing::WithParamInterface<ScreenshotCase> {};

TEST_P(ConsoleScreenshotInAppTest, Shows) {
    const ScreenshotCase& c = GetParam();
    // Setting the theme before openDiagnostics calls start means the shell comes up already in
    // that theme.
    harness.store->setString(kInterfaceThemeKey, c.theme);
    ConsoleView* console = openDiagnostics(c.size.width(), c.size.height());
    ASSERT_NE(console, nullptr);
    fill();
    // Eight rows, one for each message that fill() produces.
    ASSERT_TRUE(zelvo::testing::waitFor([&] { return console->feed().model().rowCount() == 8; }));
    settle();
    // As it is, paused, and resumed again.
    auto* pause = console->findChild<QAbstractButton*>(QStringLiteral("console-pause"));
    ASSERT_NE(pause, nullptr);
    // The empty step captures the console untouched. Each non-empty step first clicks pause, which
    // toggles it, so the second image is paused and the third resumed; for example, the files are
    // console-app-wide-dark.png, console-app-wide-dark-paused.png and
    // console-app-wide-dark-resumed.png.
    for (const char* step : {"", "-paused", "-resumed"}) {
        if (*step)
            QTest::mouseClick(pause, Qt::LeftButton, {}, pause->rect().center());
        settle();
        const QImage image = harness.root->grab().toImage();
        // The grab is checked even when no directory is set and nothing is saved.
        EXPECT_FALSE(image.isNull());
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(
                QStringLiteral("console-%1%2.png").arg(QLatin1String(c.name), QLatin1String(step))));
    }
}

// Covers two wide cases at 1300, widths 640 and 600, and two narrow cases at 420, split across the
// two themes.
INSTANTIATE_TEST_SUITE_P(WideAndNarrowInBothThemes, ConsoleScreenshotInAppTest,
                         ::testing::Values(ScreenshotCase{"app-wide-dark", {1300, 800}, "dark"},
                                           ScreenshotCase{"app-wide-light", {1300, 800}, "light"},
                                           ScreenshotCase{"app-640-dark", {640, 800}, "dark"},
                                           ScreenshotCase{"app-600-light", {600, 800}, "light"},
                                           ScreenshotCase{"app-narrow-dark", {420, 820}, "dark"},
                                           ScreenshotCase{"app-narrow-light", {420, 820}, "light"}),
                         [](const auto& info) {
                             // Parameter names in GoogleTest may not contain '-', so
                             // "app-wide-dark" becomes "app_wide_dark".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
