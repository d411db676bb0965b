/*
 * Runs the whole application on a simulated platform with the settings page open, and checks
 * search, sections, controls and the commands they send. The fixture starts the shell and can
 * connect USB and wait until the platform's reports fill the settings table; it then navigates to
 * a route. Helpers find widgets by object name under the page, type into the search field and poll
 * the platform's log of received texts. The exchange with the platform is asynchronous, so each
 * test waits for its effects after clicks, wheel events or pushes from the platform.
 */
#include "app/components/navigation/route_names.h"
#include "app/components/theme/app_palette.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/driver/data_console.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/settings/backend/settings_provider.h"
#include "app/pages/settings/backend/usb_timers.h"
#include "app/pages/settings/base_settings.h"
#include "app/pages/settings/interface/interface_settings.h"
#include "app/pages/settings/view/settings_content.h"
#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/simulated_shell_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/exchange_log.h"
#include "tests/support/input_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::waitFor;

namespace {

// The application on a simulated platform that logs what it receives, with
// the settings page open.
class SettingsPageTest : public zelvo::testing::SimulatedShellTest {
protected:
    // The platform starts before USB connects. The table is awaited before navigating, so the page
    // opens with the platform's values and not the defaults. Parameter 9 reaching 3 is the sign
    // that reports have arrived.
    void open(int width = 1300, int height = 800, bool connect = true,
              const char* route = routes::baseSettings) {
        startOnPlatform(width, height);
        if (connect) {
            usbHid().connectUsb();
            ASSERT_TRUE(waitFor([this] { return settings().parameter(9).value == 3; },
                                std::chrono::milliseconds(3000)))
                << "the platform's reports fill the table";
        }
        navigator().pushNamed(QString::fromLatin1(route));
        settle();
        ASSERT_NE(content(), nullptr);
    }

    SettingsModelNotifier& settings() { return harness.container().read(senttingsPrdr); }
    // Returns null while no page is current, which lets open assert that navigation built the
    // content.
    SettingsContent* content() { return page() ? page()->findChild<SettingsContent*>() : nullptr; }
    template <class T = QWidget> T* find(const QString& name) { return page()->findChild<T*>(name); }
    // Returns the widget only if it is visible relative to the page, so a hidden ancestor also
    // makes it null.
    template <class T = QWidget> T* shown(const QString& name) {
        T* w = find<T>(name);
        return w && w->isVisibleTo(page()) ? w : nullptr;
    }
    QString hits() { return find<QLabel>(QStringLiteral("settings-hits"))->text(); }
    // An empty text clears the search through the clear button, which is shown only while there is
    // a query. With nothing to clear, it does nothing.
    void search(const QString& text) {
        auto* field = find<QLineEdit>(QStringLiteral("settings-search"));
        if (text.isEmpty()) {
            if (auto* clear = shown(QStringLiteral("settings-clear-search")))
                QTest::mouseClick(clear, Qt::LeftButton);
            return;
        }
        // As typed: the edit replaces the whole text (key clicks carry no Cyrillic).
        field->selectAll();
        // insert replaces the selected text, so the field ends up holding exactly the given text.
        field->insert(text);
        settle();
    }
    // Polls for up to two seconds for an exact match of the whole command text.
    bool platformGot(const std::string& text) {
        return waitFor(
            [&] {
                auto all = platformReceived();
                return std::find(all.begin(), all.end(), text) != all.end();
            },
            2s);
    }
    // Collects the part after "settings-panel-" (15 characters) from every panel frame that exists
    // under the page. The list is sorted so that layout order does not matter.
    std::vector<QString> panelIds() {
        std::vector<QString> ids;
        for (auto* w : page()->findChildren<QFrame*>()) {
            if (w->objectName().startsWith(QStringLiteral("settings-panel-")))
                ids.push_back(w->objectName().mid(15));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A click on the box itself (the indicator at the left).
    static void tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
};

} // namespace

TEST_F(SettingsPageTest, ListsTheSectionsAndSearchesTitlesDescriptionsAndOptions) {
    open();
    // These are the nine sections of the full list, sorted to compare with panelIds.
    std::vector<QString> all = {"displays", "exchange", "playback", "power", "system",
                                "tablet",   "triggers", "usb",      "camera"};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(panelIds(), all);
    // The content panels carry keys of their own, none of the menu's rows'.
    EXPECT_NE(shown<QFrame>(QStringLiteral("settings-panel-camera")), nullptr);
    // find looks only inside the content, so the null result means the content uses no menu row
    // keys.
    EXPECT_EQ(content()->findChild<QWidget*>(QStringLiteral("settings-section-camera")), nullptr);
    EXPECT_NE(shown(QStringLiteral("settings-platform-status")), nullptr);
    EXPECT_NE(page()->findChild<InterfaceSettings*>(), nullptr);
    // The hit count is hidden while there is no query.
    EXPECT_EQ(shown(QStringLiteral("settings-hits")), nullptr);
    auto* warning = find<QLabel>(QStringLiteral("settings-6-warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), QStringLiteral("НЕ ИСПОЛЬЗУЙТЕ ЭТУ ФУНКЦИЮ"));
    // The warning takes the warning tone of the current palette, not a fixed colour, and is bold.
    EXPECT_EQ(warning->palette().color(QPalette::WindowText),
              toneColor(appColors(warning), TextTone::warning));
    EXPECT_EQ(warning->font().weight(), QFont::Bold);

    // The platform powers the camera from port 1: its timer counts as a hit.
    search(QStringLiteral("usb"));
    // The timer for port 1 is counted among the eight hits.
    EXPECT_EQ(hits(), QStringLiteral("Найдено: 8"));
    EXPECT_NE(shown(QStringLiteral("usb-timer-1")), nullptr);
    EXPECT_NE(shown(QStringLiteral("settings-clear-search")), nullptr);

    search(QStringLiteral("время"));
    EXPECT_EQ(hits(), QStringLiteral("Найдено: 1"));
    // This query matches only the status panel, so no section panel remains while the status panel
    // stays.
    EXPECT_TRUE(panelIds().empty());
    EXPECT_NE(shown(QStringLiteral("settings-platform-status")), nullptr);

    // The four hits are the three displays settings plus the interface card, which stays on the
    // page.
    search(QStringLiteral("Тема "));
    EXPECT_EQ(hits(), QStringLiteral("Найдено: 4"));
    EXPECT_EQ(panelIds(), std::vector<QString>{"displays"});
    EXPECT_NE(page()->findChild<InterfaceSettings*>(), nullptr);

    search(QStringLiteral("нет такой"));
    EXPECT_NE(shown(QStringLiteral("settings-not-found")), nullptr);

    // Clearing brings every section back and hides the count again.
    QTest::mouseClick(find<QWidget>(QStringLiteral("settings-clear-search")), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("settings-search"))->text(), QString());
    EXPECT_EQ(panelIds(), all);
    EXPECT_EQ(shown(QStringLiteral("settings-hits")), nullptr);
}

TEST_F(SettingsPageTest, TypingWhileASectionIsSelectedShowsAllSettingsInTheListAndTheMenu) {
    open();
    // The base settings route opens a GeneralSettingsPage, so the cast holds.
    auto* p = static_cast<GeneralSettingsPage*>(page());
    // The menu's section callback is called directly, as a tap on a menu row would call it.
    const auto select = p->frame()->menuFields().onSectionSelected;
    select(QStringLiteral("triggers"));
    settle();
    EXPECT_EQ(panelIds(), std::vector<QString>{"triggers"});
    // Typing switches both the content and the menu to "all", so hits from other sections are not
    // hidden by the selected one.
    search(QStringLiteral("триггер"));
    EXPECT_EQ(content()->shownSection(), QStringLiteral("all"));
    EXPECT_EQ(p->frame()->menuFields().section, QStringLiteral("all"));
}

TEST_F(SettingsPageTest, ChangesGoToThePlatformAtOnce) {
    open();
    // A list choice and a switch.
    auto* choice = find<QComboBox>(QStringLiteral("setting-choice-3"));
    ASSERT_NE(choice, nullptr);
    // Emitting activated is what a user pick does, so no popup is needed. Parameter changes go out
    // as "1 2=<number> <value>": here choice 3 is set to 1.
    choice->activated(1);
    EXPECT_TRUE(platformGot("1 2=3 1"));
    auto* toggle = find<QAbstractButton>(QStringLiteral("setting-toggle-1"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(platformGot("1 2=1 1"));
    // The local table takes the new value as well as the platform.
    EXPECT_EQ(settings().parameter(1).value, 1);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("setting-toggle-17"))->isEnabled())
        << "the polling switch is locked";

    // The clock is set from the PC.
    QTest::mouseClick(find<QPushButton>(QStringLiteral("settings-clock-sync")), Qt::LeftButton);
    EXPECT_TRUE(waitFor(
        [this] {
            auto all = platformReceived();
            return std::any_of(all.begin(), all.end(),
                               [](const std::string& t) { return t.rfind("1 11=", 0) == 0; });
        },
        2s));
    // The platform's answer to the read-back shows.
    EXPECT_TRUE(waitFor(
        [this] { return find<QLabel>(QStringLiteral("settings-board-temperature"))->text() == "31.5 °C"; },
        2s));
}

TEST_F(SettingsPageTest, TheRearCameraPortAndItsTimerSendOncePerChange) {
    open(1300, 800, true, routes::rearCamera);
    ASSERT_NE(shown(QStringLiteral("rear-camera-section")), nullptr);
    EXPECT_NE(shown(QStringLiteral("camera-timer-port-1")), nullptr);
    // Port 2 has no timer until it is put in camera mode.
    EXPECT_EQ(find<QWidget>(QStringLiteral("camera-timer-port-2")), nullptr);

    // Ticking port 2 sends value 3 for parameter 10, which gives the port its timer. Unticking it
    // later sends 1.
    tick(find<QCheckBox>(QStringLiteral("camera-usb-port-2")));
    EXPECT_TRUE(platformGot("1 2=10 3"));
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("camera-timer-port-2")) != nullptr; }, 2s));
    ASSERT_TRUE(waitFor(
        [this] { return find<QLabel>(QStringLiteral("usb-timer-value-2"))->text() == QStringLiteral("5 с"); },
        2s))
        << "the timer reads its delay on its first frame";

    // The slider moves in whole seconds. While it is held down, positions 6 to 12 update the label
    // at once.
    auto* slider = find<QSlider>(QStringLiteral("usb-timer-slider-2"));
    ASSERT_TRUE(slider->isEnabled());
    slider->setSliderDown(true);
    for (int s = 6; s <= 12; ++s)
        slider->setSliderPosition(s);
    EXPECT_EQ(find<QLabel>(QStringLiteral("usb-timer-value-2"))->text(), QStringLiteral("12 с"));
    settle();
    auto sets = [this] {
        auto all = platformReceived();
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& t) { return t.rfind("1 10=", 0) == 0; });
    };
    // Every "1 10=" command is a timer set, so counting them shows nothing was sent during the
    // drag.
    EXPECT_EQ(sets(), 0) << "a drag sends nothing while it lasts";
    slider->setSliderDown(false);
    // Releasing sends one set for timer port 4, in milliseconds: 12 seconds gives 12000.
    EXPECT_TRUE(platformGot("1 10=4 12000"));
    settle();
    EXPECT_EQ(sets(), 1);

    // A delay beyond the slider's range is shown in full.
    backend->platform().push("1 10 0 4 45500");
    ASSERT_TRUE(waitFor(
        [this] {
            return find<QLabel>(QStringLiteral("usb-timer-value-2"))->text() == QStringLiteral("45.5 с");
        },
        2s));
    EXPECT_EQ(find<QSlider>(QStringLiteral("usb-timer-slider-2"))->value(), 30);

    tick(find<QCheckBox>(QStringLiteral("camera-usb-port-2")));
    EXPECT_TRUE(platformGot("1 2=10 1"));
    ASSERT_TRUE(
        waitFor([this] { return find<QWidget>(QStringLiteral("camera-timer-port-2")) == nullptr; }, 2s));
}

// Scrolling the page over its sliders changes no setting; the timer's slider
// takes the wheel once it has focus, as a drag: one change when it rests.
TEST_F(SettingsPageTest, TheWheelScrollsPastTheSlidersAndAFocusedTimerSendsOnceItRests) {
    // A 400 by 600 window leaves the page taller than its view, so the wheel has room to scroll
    // it.
    open(400, 600, true, routes::rearCamera);
    tick(find<QCheckBox>(QStringLiteral("camera-usb-port-2")));
    ASSERT_TRUE(platformGot("1 2=10 3"));
    ASSERT_TRUE(waitFor(
        [this] { return find<QLabel>(QStringLiteral("usb-timer-value-2"))->text() == QStringLiteral("5 с"); },
        2s));
    auto* timer = find<QSlider>(QStringLiteral("usb-timer-slider-2"));
    auto* volume = find<QSlider>(QStringLiteral("setting-slider-15"));
    ASSERT_TRUE(timer && volume);
    // This is the scroll area that receives the wheel events the sliders pass on.
    QAbstractScrollArea* view = WheelPolicy::scrollingView(timer);
    ASSERT_NE(view, nullptr);
    const int volumeBefore = volume->value();
    auto sent = [this](const char* head) {
        auto all = platformReceived();
        return std::count_if(all.begin(), all.end(),
                             [head](const std::string& t) { return t.rfind(head, 0) == 0; });
    };
    // The count of volume commands is taken before the wheel, to compare at the end.
    const auto volumeSends = sent("1 2=15 ");

    // Focus only takes hold in an active window, so the window is activated and awaited before
    // setFocus.
    harness.root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness.root.get()));
    timer->setFocus();
    // Three notches of 120 move the timer from 5 to 8 seconds.
    for (int notch = 0; notch < 3; ++notch)
        EXPECT_TRUE(zelvo::testing::userWheel(*timer, {0, 120}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("usb-timer-value-2"))->text(), QStringLiteral("8 с"));
    EXPECT_TRUE(platformGot("1 10=4 8000"));
    settle();
    EXPECT_EQ(sent("1 10="), 1) << "one change for the three notches";

    // Without focus, both sliders let the wheel scroll the page: a -120 notch raises the scroll
    // bar's value.
    timer->clearFocus();
    for (QSlider* slider : {timer, volume}) {
        const int at = view->verticalScrollBar()->value();
        zelvo::testing::userWheel(*slider, {0, -120});
        EXPECT_GT(view->verticalScrollBar()->value(), at) << slider->objectName().toStdString();
    }
    settle();
    // The wheel left both values as they were and sent no further set command.
    EXPECT_EQ(timer->value(), 8);
    EXPECT_EQ(volume->value(), volumeBefore);
    EXPECT_EQ(sent("1 10="), 1);
    EXPECT_EQ(sent("1 2=15 "), volumeSends);
}

// The rows used to take changes while the link was down and report nothing.
TEST_F(SettingsPageTest, WhileTheLinkIsDownRowsAreDimmedAndTheStatusShowsDashes) {
    // The page opens without connecting, so the link is down from the start.
    open(1300, 800, false);
    for (const char* name : {"setting-row-0", "setting-row-3", "setting-row-15"}) {
        SCOPED_TRACE(name);
        QWidget* row = find<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->isEnabled());
        // A disabled row carries a graphics effect that dims it.
        EXPECT_NE(row->graphicsEffect(), nullptr);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("settings-board-temperature"))->text(), QStringLiteral("—"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("settings-platform-time"))->text(), QStringLiteral("—"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("settings-clock-sync"))->isEnabled());

    // The data console records what is handed to the sender even while the link is down. A refresh
    // adds "1 11 " and then "1 20 ".
    const size_t before = dataConsole().exchangeData().size();
    QTest::mouseClick(find<QWidget>(QStringLiteral("settings-status-refresh")), Qt::LeftButton);
    const auto& data = dataConsole().exchangeData();
    ASSERT_EQ(data.size(), before + 2) << "the refresh still hands both requests to the sender";
    EXPECT_EQ(data[data.size() - 2]->text, "1 11 ");
    EXPECT_EQ(data.back()->text, "1 20 ");

    usbHid().connectUsb();
    ASSERT_TRUE(waitFor([this] { return find<QWidget>(QStringLiteral("setting-row-0"))->isEnabled(); },
                        std::chrono::milliseconds(3000)));
    // Once connected, rows are enabled and the dimming goes away. Row 17, the locked polling
    // switch, keeps its effect.
    EXPECT_EQ(find<QWidget>(QStringLiteral("setting-row-0"))->graphicsEffect(), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("setting-row-17"))->graphicsEffect(), nullptr);
}

TEST_F(SettingsPageTest, ChoosingTheLightThemeOnTheCardSwitchesAtOnce) {
    open();
    auto* card = page()->findChild<InterfaceSettings*>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->option(ThemeMode::light), Qt::LeftButton);
    EXPECT_EQ(harness.container().read(interfaceThemeProvider).state(), ThemeMode::light);
    // The page's palette turns light as soon as the controller's state changes.
    EXPECT_TRUE(appColors(page()).isLight());
}

// Where the screenshots go: ZELVO_SCREENSHOT_DIR, when set.
TEST_F(SettingsPageTest, WideAndNarrowInBothThemesConnectedAndNot) {
    struct Case {
        const char* name;
        QSize size;
        bool connected;
    };
    // One case is wide and connected, the other narrow and offline. Each runs both themes over
    // three views.
    const Case cases[] = {{"wide-connected", {1300, 800}, true}, {"narrow-offline", {400, 800}, false}};
    const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.size.width(), c.size.height(), c.connected);
        for (ThemeMode theme : {ThemeMode::dark, ThemeMode::light}) {
            harness.container().read(interfaceThemeProvider).select(theme);
            for (const QString& view :
                 {QStringLiteral("all"), QStringLiteral("usb"), QStringLiteral("camera")}) {
                auto* p = static_cast<GeneralSettingsPage*>(page());
                // The usb view is reached by a search. The other views clear the search first and
                // then select their section through the menu callback.
                if (view == QStringLiteral("usb")) {
                    search(view);
                } else {
                    search(QString());
                    const auto select = p->frame()->menuFields().onSectionSelected;
                    select(view);
                }
                settle();
                auto* scroll = find<QScrollArea>(QStringLiteral("settings-content-scroll"));
                // The content must never be wider than its viewport, in every case, theme and
                // view.
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width())
                    << "nothing runs off the side";
                if (!dir.isEmpty())
                    harness.root->grab().save(
                        QDir(dir).filePath(QStringLiteral("settings-%1-%2-%3.png")
                                               .arg(QString::fromLatin1(c.name), view,
                                                    theme == ThemeMode::dark ? QStringLiteral("dark")
                                                                             : QStringLiteral("light"))));
            }
        }
        // Each case starts fresh: USB shuts down, the root window is dropped, and the app
        // container and its startup are reset before the next open.
        usbHid().shutdown();
        harness.root.reset();
        appRef.releaseForTests();
        resetAppInitializationForTests();
    }
}
