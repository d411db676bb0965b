/*
 * Renders the console fixture in five window sizes and themes with the same eight messages, one of
 * them unsent. For each case it saves the console, the details of one row, and in the narrow
 * layout the quick commands sheet, when ZELVO_SCREENSHOT_DIR is set. The pictures are for a person
 * to look at; the assertions check only that the rows, the theme and the popups are there.
 */
#include "tests/app/pages/top_bar/console/console_fixture.h"

#include "tests/support/sent_commands.h"

#include <QDir>
#include <QImage>

using namespace zelvo;
using zelvo::testing::ConsoleFixture;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::sendAsPage;

namespace {

// Where the screenshots go: ZELVO_SCREENSHOT_DIR, when set.
QString screenshotDir() {
    // An empty result, meaning the variable is not set, turns saving off.
    return qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
}

class ConsoleScreenshotTest : public ConsoleFixture {
protected:
    static void save(const QImage& image, const std::string& name) {
        if (!screenshotDir().isEmpty())
            image.save(QDir(screenshotDir())
                           .filePath(QStringLiteral("console-%1.png").arg(QString::fromStdString(name))));
    }

    // Attaching the writer lets the sent commands reach the link. The port is detached just for "1
    // 5", so that command is listed as not sent, and then reattached for the next case.
    void fill() {
        attachWriter();
        receive("0 3 1 2 5 7");
        sendAsPage("1 4");
        receive("4 3 0 30");
        receive("1 2 3 14 1");
        // The explicit length keeps the NUL and "tail", which a C string would cut off.
        receive(std::string("7 9 \x1b[0m\0tail", 13));
        sendAsPage("4 3=0 45");
        receive(
            "4 44 255 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31");
        detachHidWriterPort();
        sendAsPage("1 5");
        attachWriter();
    }
};

} // namespace

TEST_F(ConsoleScreenshotTest, WideAndNarrowConsoleInBothThemes) {
    struct Case {
        const char* name;
        QSize size;
        bool light;
    };
    const Case cases[] = {
        {"wide-dark", {1280, 760}, false},  {"wide-light", {1280, 760}, true},
        {"narrow-dark", {420, 820}, false}, {"narrow-light", {420, 820}, true},
        {"medium-dark", {820, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the buffer first gives each case exactly the eight messages from fill().
        dataConsole().clearAll();
        open(c.size, c.light ? &lightTheme() : &darkTheme());
        fill();
        settle();
        ASSERT_EQ(rows().rowCount(), 8);
        const QImage image = window().grab().toImage();
        // The corner pixel must be the chosen theme's window colour, which shows that the theme
        // was applied.
        EXPECT_EQ(image.pixelColor(2, 2),
                  (c.light ? lightTheme() : darkTheme()).qtPalette().color(QPalette::Window));
        save(image, c.name);

        // The details of "4 3 0 30" over the console, and in the narrow
        // layout the quick commands sheet.
        view->messageList()->scrollToTop();
        // Row 2 is "4 3 0 30", after "0 3 1 2 5 7" and "1 4". Scrolling to the top first keeps
        // that row on screen in the short narrow window.
        QTest::mouseClick(view->messageList()->viewport(), Qt::LeftButton, {},
                          view->messageList()->messageRect(2).center());
        // Whichever popup this layout uses for details, a dialog or a sheet, must be open.
        ASSERT_NE(shown<ModalDialog>() ? static_cast<QWidget*>(shown<ModalDialog>()) : shown<BottomSheet>(),
                  nullptr);
        settle();
        save(window().grab().toImage(), c.name + std::string("-details"));
        if (shown<ModalDialog>())
            shown<ModalDialog>()->dismiss();
        else
            shown<BottomSheet>()->dismiss();
        // Only the narrow layout has the button that opens the quick commands as a sheet.
        if (!view->wideLayout()) {
            click(QStringLiteral("console-quick-open"));
            settle();
            ASSERT_NE(view->quickSheet(), nullptr);
            save(window().grab().toImage(), c.name + std::string("-quick"));
            view->quickSheet()->dismiss();
        }
        // Lets the dismissed popups finish closing before the next case opens a new window.
        drainPostedEvents();
    }
}
