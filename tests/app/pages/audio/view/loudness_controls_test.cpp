/*
 * Tests the loudness page, starting with the pure layout and text helpers. It then runs the page
 * inside the application shell against a simulated platform that logs every line it receives. The
 * fixture launches with a theme, connects over simulated USB, opens the page by route and finds
 * controls either in the desktop's scaled FitToBox scene or directly in the scroll view. Log lines
 * equal to "4 4*" are counted as reads, and since() keeps lines starting with "4 4=" as writes. In
 * these tests a write's fields are source, parameter and value, so "4 4=0 2 14100" sets parameter
 * 2, the high frequency, of source 0.
 */
#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/route_names.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/audio_effects.h"
#include "app/pages/audio/view/loudness_controls.h"
#include "app/pages/audio/view/loudness_dialogs.h"
#include "app/pages/audio/view/loudness_graph.h"
#include "sim/features/sound.h"
#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/simulated_shell_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/exchange_log.h"
#include "tests/support/layout_checks.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

using namespace zelvo;
using zelvo::testing::waitFor;

TEST(LoudnessLayout, FollowsTheBoxAndTheTextScale) {
    struct Case {
        QSizeF box;
        double textScale;
        bool desktop, sideBySide, compact;
        double knob;
    };
    // Each case gives the box and text scale, then the expected desktop, sideBySide and compact
    // flags and the knob size. The same 800x700 box loses both side by side and compact at text
    // scale 1.5. Among desktop boxes the knob grows with the height: 105 at 600, 120 at 800 and
    // 152 at 1200.
    const Case cases[] = {
        {{800, 700}, 1.0, false, true, true, 100},   {{800, 700}, 1.5, false, false, false, 100},
        {{300, 700}, 1.0, false, false, false, 100}, {{1000, 800}, 1.0, true, true, false, 120},
        {{1000, 1200}, 1.0, true, true, false, 152}, {{1000, 600}, 1.0, true, true, false, 105},
    };
    for (const Case& c : cases) {
        const LoudnessLayout l = loudnessLayout(c.box, c.textScale);
        EXPECT_EQ(l.desktop, c.desktop) << c.box.width() << "x" << c.box.height() << " t " << c.textScale;
        EXPECT_EQ(l.sideBySide, c.sideBySide) << c.box.width() << " t " << c.textScale;
        EXPECT_EQ(l.compact, c.compact) << c.box.width() << " t " << c.textScale;
        EXPECT_DOUBLE_EQ(l.knobSize, c.knob) << c.box.height();
    }
    // A 1000x600 box is below the 700 design height, so the page is laid out at 700 and scaled by
    // 600/700. The design width is chosen so that after scaling it fills the 1000 pixels exactly.
    const LoudnessLayout shrunk = loudnessLayout({1000, 600}, 1.0);
    EXPECT_EQ(shrunk.designHeight, 700);
    EXPECT_DOUBLE_EQ(shrunk.scale, 600.0 / 700);
    EXPECT_DOUBLE_EQ(shrunk.designWidth * shrunk.scale, 1000);
    // A zero-high box yields an empty layout rather than a zero scale.
    EXPECT_TRUE(loudnessLayout({1000, 0}, 1.0).empty);
    // Band columns sit side by side from 250 wide, or already at 120 when the second argument is
    // true.
    EXPECT_FALSE(loudnessBandColumnsSideBySide(249, false));
    EXPECT_TRUE(loudnessBandColumnsSideBySide(250, false));
    EXPECT_TRUE(loudnessBandColumnsSideBySide(120, true));
}

TEST(LoudnessTexts, ValuesAndTypedNumbers) {
    // The third argument switches 14000 between the kHz form with one decimal and the whole Hz
    // form, while 15 stays in Hz.
    EXPECT_EQ(loudnessFrequencyText(false, 14000, true), QString::fromUtf8("14.0 кГц"));
    EXPECT_EQ(loudnessFrequencyText(false, 14000, false), QString::fromUtf8("14000 Гц"));
    EXPECT_EQ(loudnessFrequencyText(true, 15, true), QString::fromUtf8("15 Гц"));
    // Leading zeros are accepted. A value below the range, an empty text and exponent notation
    // give nullopt, the last even when its value of 1000 lies inside the range.
    EXPECT_EQ(loudnessNumber(QStringLiteral("0096"), 0, 96), 96);
    EXPECT_EQ(loudnessNumber(QStringLiteral("5"), 10, 60), std::nullopt);
    EXPECT_EQ(loudnessNumber(QString(), 10, 60), std::nullopt);
    EXPECT_EQ(loudnessNumber(QStringLiteral("1e3"), 0, 20000), std::nullopt);
    EXPECT_EQ(loudnessRangeMessage(10, 60), QString::fromUtf8("Введите число от 10 до 60"));
}

namespace {

// The application on a simulated platform that logs what it receives.
class LoudnessPageTest : public zelvo::testing::SimulatedShellTest {
protected:
    // The theme is stored before startup so the first build already uses it.
    void launch(int width, int height, const char* theme = "dark") {
        harness.store->setString(kInterfaceThemeKey, theme);
        startOnPlatform(width, height);
    }
    void connectPlatform() {
        usbHid().connectUsb();
        // Fails the test if the connection state has not reached connected within three seconds.
        ASSERT_TRUE(waitFor(
            [this] {
                return harness.container().read(connectionState).state().generalStatus ==
                       WorkState::connected;
            },
            std::chrono::milliseconds(3000)));
        settle();
    }
    void openPage() {
        navigator().pushNamed(QString::fromLatin1(routes::loudness));
        settle();
        // A null page leaves _controls null and the assertion fails. Being a QPointer, it also
        // turns null if the controls are deleted later.
        _controls = page() ? page()->findChild<LoudnessControls*>() : nullptr;
        ASSERT_NE(_controls, nullptr);
    }
    // The page's body; it stays while a dialog or another page covers it.
    LoudnessControls* controls() { return _controls; }
    // A control of the page, in the scaled desktop scene or in the scroll view.
    template <class T = QWidget> T* find(const QString& name) {
        // Wide windows put the controls inside a FitToBox content widget, so this looks there
        // first and falls back to the page's own children.
        if (auto* fit = controls()->findChild<FitToBox*>())
            if (T* w = fit->content()->findChild<T*>(name))
                return w;
        return controls()->findChild<T*>(name);
    }
    // A control of the dialog on screen (a closed one may linger until deleted).
    template <class T = QWidget> T* dialog(const char* name) {
        // Returns the first visible match, skipping a dialog that is closed but not yet deleted.
        for (T* w : harness.root->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    std::vector<std::string> received() { return platformReceived(); }
    long count(const std::string& text) {
        const auto all = received();
        // Counts exact matches only, so "4 4*" counts reads without matching any write.
        return std::count(all.begin(), all.end(), text);
    }
    // The loudness writes the platform got after the mark. The page reads the
    // values again whenever it is back on top, a closed dialog included.
    std::vector<std::string> since(size_t mark) {
        auto all = received();
        std::vector<std::string> writes;
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].rfind("4 4=", 0) == 0)
                writes.push_back(all[i]);
        return writes;
    }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            harness.root->grab().save(QDir(dir).filePath(QStringLiteral("loudness_%1.png").arg(name)));
    }
    void type(const char* text) {
        auto* field = dialog<QLineEdit>("loudness-number-input");
        ASSERT_NE(field, nullptr);
        // Selecting everything first makes insert replace the field's text instead of adding to
        // it.
        field->selectAll();
        field->insert(QString::fromUtf8(text));
    }

private:
    QPointer<LoudnessControls> _controls;
};

} // namespace

TEST_F(LoudnessPageTest, ReadsOncePerActivationWhileConnected) {
    launch(1300, 800);
    openPage();
    settle();
    // Opening the page while disconnected reads nothing; the read comes once the connection is
    // made.
    EXPECT_EQ(count("4 4*"), 0) << "nothing while disconnected";
    connectPlatform();
    ASSERT_TRUE(waitFor([&] { return count("4 4*") == 1; }));
    // Resizing rebuilds the layout but must not start another read.
    harness.root->resize(1200, 700);
    settle();
    EXPECT_EQ(count("4 4*"), 1) << "a rebuild reads nothing";

    navigator().pushNamed(QString::fromLatin1(routes::console));
    settle();
    navigator().pop();
    // Pushing another page and popping back counts as a new activation and reads once more.
    ASSERT_TRUE(waitFor([&] { return count("4 4*") == 2; })) << "again after coming back";
    settle();
    EXPECT_EQ(count("4 4*"), 2);
}

TEST_F(LoudnessPageTest, OpeningWhileConnectedReadsOnceAndShowsWhatThePlatformHolds) {
    launch(1300, 800);
    connectPlatform();
    backend->platform().inspect<sim::SimSound>([](sim::SimSound& sound) {
        // Sets what the simulated platform holds before the page opens, so the values the page
        // shows can only come from its read. The test reads the four fields as low frequency 20,
        // low level 60, high frequency 12000 and high level 40.
        sound.state.loudness[0] = {20, 60, 12000, 40};
    });
    openPage();
    ASSERT_TRUE(waitFor([&] { return count("4 4*") == 1; }));
    LoudnessBandPanel* high = controls()->band(false);
    ASSERT_TRUE(waitFor([&] { return high->levelButton()->params().value == QStringLiteral("40"); }));
    EXPECT_EQ(high->frequencyButton()->params().value, QString::fromUtf8("12000 Гц"));
    // The painted value reaches assistive tools as the button's value.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(high->frequencyButton());
    // Connected, the high frequency reads in whole Hz, unlike the offline kHz text checked in a
    // later test.
    EXPECT_EQ(button->text(QAccessible::Value), QString::fromUtf8("12000 Гц"));
    EXPECT_EQ(button->text(QAccessible::Name), high->frequencyButton()->params().label);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(controls()->band(true)->frequencyButton()->params().value, QString::fromUtf8("20 Гц"));
    EXPECT_EQ(controls()->band(true)->levelKnob()->params().value, 60);
    settle();
    // Waiting for the values caused no second read.
    EXPECT_EQ(count("4 4*"), 1);
}

TEST_F(LoudnessPageTest, KnobDetentsStepAndClampBeforeSending) {
    launch(1300, 800);
    connectPlatform();
    openPage();
    ASSERT_TRUE(waitFor([&] { return count("4 4*") == 1; }));
    LoudnessBandPanel* low = controls()->band(true);
    LoudnessBandPanel* high = controls()->band(false);
    ASSERT_TRUE(high->frequencyKnob()->isActive());

    size_t mark = received().size();
    // Each detent sends its own write, 100 Hz apart starting from 14000, so four detents give four
    // writes ending at 14400.
    for (int i = 0; i < 4; ++i)
        high->frequencyKnob()->stepBy(1);
    ASSERT_TRUE(waitFor([&] { return since(mark).size() >= 4; }));
    EXPECT_EQ(since(mark),
              (std::vector<std::string>{"4 4=0 2 14100", "4 4=0 2 14200", "4 4=0 2 14300", "4 4=0 2 14400"}));
    ASSERT_TRUE(
        waitFor([&] { return high->frequencyButton()->params().value == QString::fromUtf8("14400 Гц"); }));

    // LF frequency to 60 by typing, then one detent further.
    low->frequencyButton()->click();
    settle();
    // 60 is the top of the low frequency range, 10 to 60 per the error text checked in the next
    // test.
    type("60");
    dialog<QPushButton>("loudness-number-save")->click();
    ASSERT_TRUE(waitFor([&] { return count("4 4=0 0 60") == 1; }));
    ASSERT_TRUE(waitFor([&] { return low->frequencyKnob()->params().value == 60; }));
    mark = received().size();
    // From 60, a detent up would be 61, which is clamped back to 60 and sends nothing. The level
    // step down from 50 sends 49, so exactly one write follows the mark.
    low->frequencyKnob()->stepBy(1);
    low->levelKnob()->stepBy(-1);
    ASSERT_TRUE(waitFor([&] { return !since(mark).empty(); }));
    EXPECT_EQ(since(mark), (std::vector<std::string>{"4 4=0 1 49"})) << "61 is clamped to 60: nothing sent";
}

TEST_F(LoudnessPageTest, TypedNumbersAreCheckedOnSubmitAndGoToTheSourceTheyWereOpenedFor) {
    launch(1300, 800);
    connectPlatform();
    openPage();
    controls()->band(true)->frequencyButton()->click();
    settle();
    // 5 is below the range, so saving shows the error and keeps the dialog open.
    type("5");
    dialog<QPushButton>("loudness-number-save")->click();
    settle();
    auto* error = dialog<QLabel>("loudness-number-error");
    ASSERT_NE(error, nullptr) << "the dialog stays open";
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString::fromUtf8("Введите число от 10 до 60"));
    // The whole error label has to be visible, not clipped by the dialog's scroll area.
    EXPECT_EQ(error->visibleRegion().boundingRect(), error->rect()) << "the error hides in a scroll area";
    EXPECT_EQ(dialog<QLabel>("loudness-number-hint")->text(), QString::fromUtf8("10–60 Гц"));
    dialog<QPushButton>("loudness-number-cancel")->click();
    settle();

    controls()->band(false)->levelButton()->click();
    settle();
    EXPECT_EQ(dialog<QLabel>("loudness-dialog-title")->text(), QString::fromUtf8("Уровень ВЧ"));
    // Another source chosen while the dialog is open.
    controls()->sourceButton(DspSource::aux)->click();
    type("0096");
    const size_t mark = received().size();
    // Emitting returnPressed submits the field as the save button would.
    emit dialog<QLineEdit>("loudness-number-input")->returnPressed();
    ASSERT_TRUE(waitFor([&] { return !since(mark).empty(); }));
    // 0096 parses to 96 and goes to source 0 as the high level, parameter 3, even though the page
    // now shows aux.
    EXPECT_EQ(since(mark), (std::vector<std::string>{"4 4=0 3 96"}));
    EXPECT_EQ(controls()->source(), DspSource::aux);
}

TEST_F(LoudnessPageTest, ResetAsksFirstAndSendsTheFourDefaults) {
    launch(1300, 800);
    connectPlatform();
    openPage();
    controls()->sourceButton(DspSource::bluetooth)->click();
    // Three detents from the default level 50 give 53 on source 1.
    controls()->band(true)->levelKnob()->stepBy(3);
    ASSERT_TRUE(waitFor([&] { return count("4 4=1 1 53") == 1; }));

    size_t mark = received().size();
    find<QPushButton>(QStringLiteral("loudness-reset"))->click();
    settle();
    EXPECT_EQ(dialog<QLabel>("loudness-dialog-title")->text(), QString::fromUtf8("Сбросить Bluetooth?"));
    dialog<QPushButton>("loudness-reset-cancel")->click();
    settle();
    EXPECT_TRUE(since(mark).empty()) << "Отмена sends nothing";
    find<QPushButton>(QStringLiteral("loudness-reset"))->click();
    settle();
    // Escape on the confirm dialog closes it without sending.
    QTest::keyClick(dialog<QWidget>("loudness-reset-confirm"), Qt::Key_Escape);
    settle();
    EXPECT_EQ(dialog<QWidget>("loudness-reset-confirm"), nullptr) << "Escape closes it";
    EXPECT_TRUE(since(mark).empty()) << "nor does Escape";

    find<QPushButton>(QStringLiteral("loudness-reset"))->click();
    settle();
    dialog<QPushButton>("loudness-reset-confirm")->click();
    ASSERT_TRUE(waitFor([&] { return since(mark).size() >= 4; }));
    // Confirming sends the four defaults in parameter order: low frequency 15, low level 50, high
    // frequency 14000 and high level 50.
    EXPECT_EQ(since(mark),
              (std::vector<std::string>{"4 4=1 0 15", "4 4=1 1 50", "4 4=1 2 14000", "4 4=1 3 50"}));
}

TEST_F(LoudnessPageTest, OfflineOnlySourcesAndHelpWork) {
    // At 500 wide the page uses the scroll view and the compact layout.
    launch(500, 800);
    openPage();
    LoudnessControls* page = controls();
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("loudness-scroll")), nullptr);
    EXPECT_TRUE(page->layoutInUse().compact);
    EXPECT_FALSE(find<ToggleSwitch>(QStringLiteral("loudness-toggle"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("loudness-reset"))->isEnabled());
    // Without a connection, every knob is inactive and every value button disabled in both bands.
    for (bool low : {true, false}) {
        EXPECT_FALSE(page->band(low)->frequencyKnob()->isActive());
        EXPECT_FALSE(page->band(low)->levelKnob()->isActive());
        EXPECT_FALSE(page->band(low)->frequencyButton()->isEnabled());
        EXPECT_FALSE(page->band(low)->levelButton()->isEnabled());
    }
    EXPECT_EQ(page->band(false)->frequencyButton()->params().value, QString::fromUtf8("14.0 кГц"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("loudness-hint"))->text(),
              QString::fromUtf8("Подключите аудиоплатформу для изменения параметров."));
    // Sources can still be chosen offline: the chosen one is selected while usb stays marked as
    // current.
    page->sourceButton(DspSource::microphone)->click();
    EXPECT_EQ(page->source(), DspSource::microphone);
    EXPECT_TRUE(page->sourceButton(DspSource::microphone)->isSelected());
    EXPECT_TRUE(page->sourceButton(DspSource::usb)->isCurrent());
    find<QAbstractButton>(QStringLiteral("loudness-help"))->click();
    settle();
    EXPECT_EQ(dialog<QLabel>("loudness-dialog-title")->text(),
              QString::fromUtf8("Как работает тонкомпенсация"));
    dialog<QPushButton>("loudness-help-close")->click();
    // Neither the source change nor the help dialog read anything while offline.
    EXPECT_EQ(count("4 4*"), 0);
}

TEST_F(LoudnessPageTest, TheHelpFitsTheNarrowestWindow) {
    launch(400, 600);
    openPage();
    find<QAbstractButton>(QStringLiteral("loudness-help"))->click();
    settle();
    auto* close = dialog<QPushButton>("loudness-help-close");
    ASSERT_NE(close, nullptr);
    // The close button must be fully visible in a 400x600 window.
    EXPECT_EQ(close->visibleRegion().boundingRect(), close->rect()) << "«Понятно» is out of sight";
    auto* text = dialog<QLabel>("loudness-help-text");
    ASSERT_NE(text, nullptr);
    QWidget* panel = text;
    // Walks up from the help text to the dialog panel named modal-dialog.
    while (panel && panel->objectName() != QStringLiteral("modal-dialog"))
        panel = panel->parentWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(zelvo::testing::widgetsCutSideways(*panel), QStringList());
    // The panel's right edge must stay inside the 400-wide window.
    EXPECT_LE(panel->mapTo(panel->window(), QPoint(panel->width(), 0)).x(), 400);
    close->click();
}

TEST_F(LoudnessPageTest, AShortDesktopWindowShrinksThePageAsAWhole) {
    launch(1300, 600);
    connectPlatform();
    openPage();
    auto* fit = controls()->findChild<FitToBox*>(QStringLiteral("loudness-desktop-fit"));
    ASSERT_NE(fit, nullptr);
    const LoudnessLayout& l = controls()->layoutInUse();
    EXPECT_DOUBLE_EQ(l.designHeight, 700);
    // The FitToBox scale is the page height over the 700 design height, so about 600/700 here.
    EXPECT_NEAR(fit->scale(), controls()->height() / 700.0, 0.01);
    auto* sources = find<QWidget>(QStringLiteral("loudness-sources"));
    // The sources column is 200 design pixels wide, so its width times the scale lands near 200.
    EXPECT_NEAR(sources->width() * fit->scale(), 200, 1.5);
}

struct LoudnessShot {
    const char* name;
    QSize size;
    const char* theme;
};

class LoudnessScreenshotTest : public LoudnessPageTest, public ::testing::WithParamInterface<LoudnessShot> {};

// Pictures for a person to look at, where ZELVO_SCREENSHOT_DIR points.
TEST_P(LoudnessScreenshotTest, Shows) {
    const LoudnessShot& c = GetParam();
    launch(c.size.width(), c.size.height(), c.theme);
    connectPlatform();
    openPage();
    controls()->sourceButton(DspSource::aux)->click();
    settle();
    // The desktop layout is expected exactly when the window is at least 850 + 256 wide, which
    // holds for 1300 and not for 500.
    EXPECT_EQ(controls()->layoutInUse().desktop, c.size.width() >= 850 + 256);
    shoot(QString::fromLatin1(c.name));
}

// Each shot runs as its own test named after its name field, and shoot() saves it as loudness_
// followed by that name.
INSTANTIATE_TEST_SUITE_P(SizesAndThemes, LoudnessScreenshotTest,
                         ::testing::Values(LoudnessShot{"1300x800_dark", {1300, 800}, "dark"},
                                           LoudnessShot{"1300x800_light", {1300, 800}, "light"},
                                           LoudnessShot{"1300x600_dark", {1300, 600}, "dark"},
                                           LoudnessShot{"1300x600_light", {1300, 600}, "light"},
                                           LoudnessShot{"500x800_dark", {500, 800}, "dark"},
                                           LoudnessShot{"500x800_light", {500, 800}, "light"}),
                         [](const auto& info) { return std::string(info.param.name); });
