#include "app/pages/home/view/home_page.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/signal_level_meter.h"
#include "app/components/controls/source_level_meters.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/home/view/home_dashboard.h"
#include "app/pages/home/view/home_dashboard_keys.h"
#include "app/pages/home/view/home_level_meters.h"
#include "tests/app/driver/screen_on_link_fixture.h"
#include "tests/support/input_events.h"

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <map>

namespace zelvo::testing {
namespace {

class HomeOnLink : public ScreenOnLinkFixture<HomeControls> {
protected:
    void open(int width = 1300, int height = 800) {
        show(width, height);
        connectByHand();
        // The volumes read on connect are in before the test sets its own.
        settleLink();
        QApplication::processEvents();
    }

    QWidget* content() { return view->dashboard()->shownBox()->content(); }
    template <class T = QWidget> T* find(const QString& name) {
        T* found = content()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    VolumeKnob* knob(const char* volume) { return find<VolumeKnob>(QStringLiteral("home-volume-") + volume); }

    void setVolume(int reg, AudioOutParam param) {
        auto& out = appRef.read(audioOutPdr);
        auto map = *out.state().volume;
        map[reg] = param;
        out.setState(out.state().copyWith({.volume = std::make_shared<const VolumeMap>(map)}));
    }

    bool sent(const std::string& command) {
        const auto texts = platformReceived();
        return std::find(texts.begin(), texts.end(), command) != texts.end();
    }
    // Waits for each command, in order, among what the platform received.
    void expectSent(std::initializer_list<std::string> commands) {
        for (const auto& command : commands)
            EXPECT_TRUE(waitFor([&] { return sent(command); })) << command;
    }
    size_t sentStartingWith(const std::string& head) {
        const auto texts = platformReceived();
        return static_cast<size_t>(std::count_if(
            texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(head, 0) == 0; }));
    }
};

TEST_F(HomeOnLink, KnobStepsSendTheVolumeAndStopAtTheTop) {
    open();
    setVolume(0, AudioOutParam{14, 20, 0, false});
    for (int i = 0; i < 3; ++i)
        knob("master")->stepBy(1);
    expectSent({"4 3=0 21", "4 3=0 22", "4 3=0 23"});
    // The platform echoes each step: the last echo is in once the link is settled.
    settleLink();
    EXPECT_EQ(view->data().master, 23);

    setVolume(0, AudioOutParam{14, 60, 0, false});
    const size_t before = sentStartingWith("4 3=0 ");
    knob("master")->stepBy(1);
    // The next command marks the end of whatever the step might have sent.
    find<TransportIcon>(QStringLiteral("home-next"))->click();
    expectSent({"1 16=19"});
    EXPECT_EQ(sentStartingWith("4 3=0 "), before);
}

// The dashboard does not scroll: its knobs take the wheel, also right after
// the wheel turned over the rest of the dashboard.
TEST_F(HomeOnLink, TheWheelOverAKnobStepsItsVolume) {
    WheelPolicy policy(*qApp, *manualClock);
    open();
    setVolume(0, AudioOutParam{14, 20, 0, false});
    wheelOver(*find(QStringLiteral("home-meters")), {0, -120});
    EXPECT_TRUE(wheelOver(*knob("master"), {0, 120}));
    expectSent({"4 3=0 21"});
}

TEST_F(HomeOnLink, MutedMasterShowsItsSavedVolumeAndStepsFromIt) {
    open();
    setVolume(0, AudioOutParam{14, 0, 20, true});
    auto* preview = find<VolumePreview>(QStringLiteral("home-volume-preview-master"));
    EXPECT_EQ(preview->value(), 20);
    EXPECT_EQ(preview->accessibleValue(), "20");
    preview->accessibleIncrease();
    expectSent({"4 3=0 21"});
    EXPECT_FALSE(appRef.read(audioOutPdr).state().entry(0)->isMute);
}

TEST_F(HomeOnLink, TrimKnobsActOnTheirRegisters) {
    open();
    setVolume(29, AudioOutParam{15, 40, 0, false});
    setVolume(32, AudioOutParam{16, 10, 0, false});
    knob("subwoofer")->stepBy(2);
    knob("tweeter")->stepBy(-1);
    expectSent({"4 3=29 42", "4 3=32 9"});
}

TEST_F(HomeOnLink, SourceTilesSendTheSourceExceptTheCurrentOne) {
    open();
    appRef.read(deviceSourcePrdr).update(DspSource::usb);
    auto* current = find<SourceTile>(QStringLiteral("home-source-0"));
    EXPECT_TRUE(current->selected());
    QTest::mouseClick(current, Qt::LeftButton);
    auto* aux = find<SourceTile>(QStringLiteral("home-source-2"));
    QTest::mouseClick(aux, Qt::LeftButton);
    expectSent({"4 6=2"});
    EXPECT_EQ(sentStartingWith("4 6="), 1u);
    EXPECT_TRUE(aux->selected());
    EXPECT_FALSE(current->selected());
}

TEST_F(HomeOnLink, KeysAndSwitchesSendTheirCommands) {
    open();
    for (const char* key : {"home-previous", "home-play-pause", "home-next"})
        QTest::mouseClick(find<TransportIcon>(QString::fromLatin1(key)), Qt::LeftButton);
    expectSent({"1 16=20", "1 16=18", "1 16=19"});

    auto* loudness = find<HomeToggle>(QStringLiteral("home-toggle-LOUDNESS"));
    const bool wasOn = loudness->isChecked();
    QTest::mouseClick(loudness, Qt::LeftButton);
    // The switch moves with the settings model, before the platform answers.
    EXPECT_NE(loudness->isChecked(), wasOn);
    expectSent({wasOn ? "4 2=2 1" : "4 2=2 2"});
    auto* accessible = QAccessible::queryAccessibleInterface(loudness);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), loudness->isChecked() ? "Включено" : "Выключено");
    EXPECT_EQ(accessible->text(QAccessible::Name), "LOUDNESS");
}

TEST_F(HomeOnLink, MetersFollowTheCurrentSourceWhileTheDetectorIsOn) {
    open();
    auto* meters = find<PlatformMeters>(QStringLiteral("home-meters"));
    EXPECT_EQ(meters->key(), "meters-0-false");
    QTest::mouseClick(find<HomeToggle>(QStringLiteral("home-toggle-LEVEL")), Qt::LeftButton);
    expectSent({"4 2=32 1"});
    EXPECT_EQ(meters->key(), "meters-0-true");
    auto* usbMeters = find<PlatformMeters>(QStringLiteral("home-source-meters-0"));
    EXPECT_EQ(usbMeters->key(), "source-meters-0-true");
    auto live = [&] {
        manualClock->advance(kLevelPublishPeriod);
        auto* home = qobject_cast<HomeLevelMeters*>(meters->meters());
        return home && home->meter(0)->level() > 0;
    };
    EXPECT_TRUE(waitFor(live));
    auto* small = qobject_cast<HomeSourceLevelMeters*>(usbMeters->meters());
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small->readout(0), "≤-60 dB");

    // Another source starts the meters afresh.
    QPointer<QWidget> before = meters->meters();
    appRef.read(deviceSourcePrdr).update(DspSource::bluetooth);
    EXPECT_EQ(meters->key(), "meters-1-true");
    EXPECT_TRUE(before.isNull()) << "the meters of the previous source are still there";
    ASSERT_NE(meters->meters(), nullptr);
    EXPECT_EQ(meters->meters()->objectName(), "meters-1-true");
}

// Counts the paint events of every widget it watches.
class PaintEvents : public QObject {
public:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        _counts[widget] = 0;
    }
    // The widgets that were painted, by object name.
    std::vector<std::string> painted() const {
        std::vector<std::string> names;
        for (const auto& [widget, count] : _counts)
            if (count > 0)
                names.push_back(widget->objectName().toStdString() + " (" +
                                widget->metaObject()->className() + ")");
        return names;
    }
    void reset() {
        for (auto& [widget, count] : _counts)
            count = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++_counts[watched];
        return false;
    }

private:
    std::map<QObject*, int> _counts;
};

// What the window shows on screen now, against the window drawn afresh as a
// whole.
void expectScreenIsAWholeRepaint(QWidget& window, const char* when) {
    const QImage screen =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(screen.size(), whole.size()) << when;
    int differing = 0;
    QRect where;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (screen.pixel(x, y) != whole.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(differing, 0) << when << " within " << where.x() << "," << where.y() << " " << where.width()
                            << "x" << where.height();
}

// A reading repaints the meters and their readouts alone: not the page's
// background, the panels, the tiles or the wells around them; and the screen
// then shows exactly what a repaint of the whole would, in either theme.
TEST_F(HomeOnLink, AReadingRepaintsTheMetersAloneAndLooksAsAWholeRepaint) {
    open();
    PaintEvents paints;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget != view->dashboard()->shownBox()->viewport())
            paints.watch(widget);
    paints.watch(content());
    for (QWidget* widget : content()->findChildren<QWidget*>())
        if (!qobject_cast<SignalLevelMeter*>(widget) && !qobject_cast<MeterText*>(widget))
            paints.watch(widget);

    // Rising levels: no peak marker falls on its own clock meanwhile.
    const struct {
        const AppTheme& (*theme)();
        const char* name;
        double levels[3];
    } looks[] = {{darkTheme, "dark", {0.2, 0.3, 0.4}}, {lightTheme, "light", {0.5, 0.6, 0.7}}};
    for (const auto& look : looks) {
        applyTheme(*qApp, look.theme());
        manualClock->advance(HomeBackdrop::kFade + ColorFade::kStep);
        QApplication::processEvents();
        // The new look, shown in full before the readings come.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        window->repaint();
        // Every meter and readout changes with each reading; the first after
        // a repaint of the whole takes a picture of what lies beneath each
        // readout.
        for (double level : look.levels) {
            paints.reset();
            for (auto* meters : content()->findChildren<HomeLevelMeters*>())
                meters->setLevels(level, level - 0.15);
            for (auto* meters : content()->findChildren<HomeSourceLevelMeters*>())
                meters->setLevels(level, level - 0.15);
            QApplication::processEvents();
            if (level != look.levels[0]) {
                EXPECT_EQ(paints.painted(), std::vector<std::string>{}) << look.name << " at " << level;
            }
        }
        expectScreenIsAWholeRepaint(*window, look.name);
    }
}

// Screen readers read the meters' values; a reading reaches them without an
// event to the widgets, only as a new value.
TEST_F(HomeOnLink, ReadingsReachScreenReadersAsValuesOnly) {
    open();
    auto* meters =
        qobject_cast<HomeLevelMeters*>(find<PlatformMeters>(QStringLiteral("home-meters"))->meters());
    ASSERT_NE(meters, nullptr);
    auto* small = qobject_cast<HomeSourceLevelMeters*>(
        find<PlatformMeters>(QStringLiteral("home-source-meters-0"))->meters());
    ASSERT_NE(small, nullptr);
    QWidget* well = meters->findChild<QWidget*>(QStringLiteral("home-meter-L"));
    QWidget* row = small->findChild<QWidget*>(QStringLiteral("home-source-meter-R"));
    ASSERT_NE(well, nullptr);
    ASSERT_NE(row, nullptr);
    QAccessibleInterface* wellNode = QAccessible::queryAccessibleInterface(well);
    QAccessibleInterface* rowNode = QAccessible::queryAccessibleInterface(row);

    struct AnyEvent : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent*) override {
            ++count;
            return false;
        }
    } events;
    well->installEventFilter(&events);
    row->installEventFilter(&events);
    const struct {
        double left, right;
        const char* well;
        const char* row;
    } cases[] = {
        {0.5, 0.25, "-30.0 дБ", "-45.0 dB"},
        {0.5, 0.25, "-30.0 дБ", "-45.0 dB"},
        {1.5, 1, "0.0 дБ", "0.0 dB"},
        {-1, 0, "-60 дБ или ниже", "≤-60 dB"},
    };
    for (const auto& c : cases) {
        meters->setLevels(c.left, c.right);
        small->setLevels(c.left, c.right);
        EXPECT_EQ(wellNode->text(QAccessible::Value), QString::fromUtf8(c.well));
        EXPECT_EQ(rowNode->text(QAccessible::Value), QString::fromUtf8(c.row));
    }
    EXPECT_EQ(events.count, 0);
    EXPECT_EQ(wellNode->text(QAccessible::Name), "Левый канал");
    EXPECT_EQ(rowNode->text(QAccessible::Name), "USB правый канал");
}

TEST_F(HomeOnLink, AfterAnUnplugEveryControlIsInertAndTheMetersReadZero) {
    open();
    QTest::mouseClick(find<HomeToggle>(QStringLiteral("home-toggle-LEVEL")), Qt::LeftButton);
    expectSent({"4 2=32 1"});
    // The keys and the switch that keeps its value must look different once
    // they do nothing.
    const char* faded[] = {"home-previous", "home-play-pause", "home-next", "home-toggle-LOUDNESS"};
    std::map<std::string, QImage> live;
    for (const char* key : faded)
        live[key] = find(QString::fromLatin1(key))->grab().toImage();
    platform().unplug();
    ASSERT_TRUE(waitFor([this] { return connection().generalStatus != WorkState::connected; }));
    QApplication::processEvents();
    for (const char* volume : {"master", "subwoofer", "tweeter"})
        EXPECT_FALSE(knob(volume)->isActive()) << volume;
    for (int i = 0; i < kDspSourceCount; ++i)
        EXPECT_FALSE(find<SourceTile>(QStringLiteral("home-source-%1").arg(i))->isEnabled()) << i;
    for (const char* key : {"home-previous", "home-play-pause", "home-next"}) {
        auto* icon = find<TransportIcon>(QString::fromLatin1(key));
        EXPECT_FALSE(icon->isEnabled()) << key;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(icon)->state().disabled) << key;
    }
    for (const char* name : {"home-toggle-LOUDNESS", "home-toggle-LEVEL"})
        EXPECT_FALSE(find<HomeToggle>(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* key : faded)
        EXPECT_NE(find(QString::fromLatin1(key))->grab().toImage(), live[key]) << key << " looks enabled";
    auto* meters = find<PlatformMeters>(QStringLiteral("home-meters"));
    EXPECT_EQ(meters->key(), "meters-0-false");
    auto* home = qobject_cast<HomeLevelMeters*>(meters->meters());
    EXPECT_EQ(home->meter(0)->level(), 0);
    EXPECT_EQ(home->meter(1)->level(), 0);
}

TEST_F(HomeOnLink, LayoutSwitchesAtNineHundredPixelsAndScalesTheDesktopToFit) {
    show(1300, 800);
    HomeDashboard* dashboard = view->dashboard();
    struct Case {
        int w, h;
        home_layout::Form form;
        QSize design;
    } cases[] = {
        {899, 800, home_layout::Form::narrow, QSize(600, 800)},
        {900, 800, home_layout::Form::desktop, QSize(900, 800)},
        {1200, 500, home_layout::Form::desktop, QSize(1656, 690)},
    };
    for (const Case& c : cases) {
        dashboard->resize(c.w, c.h);
        QApplication::processEvents();
        FitToBox* box = dashboard->shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(dashboard->choice().form, c.form) << c.w;
        EXPECT_EQ(box->content()->size(), c.design) << c.w;
        EXPECT_NEAR(box->scale(), std::min(1.0, c.h / static_cast<double>(c.design.height())), 1e-6) << c.w;
        EXPECT_TRUE(box->isVisible());
    }
}

// A change of theme fades the dashboard's textured background over 200 ms on the UI
// clock; the page around it takes the new colour at once.
TEST_F(HomeOnLink, TheBackgroundFadesToTheNewThemeColour) {
    open();
    HomeDashboard* dashboard = view->dashboard();
    const QColor dark = kDarkPalette.pageBackground();
    const QColor light = kLightPalette.pageBackground();
    ASSERT_EQ(dashboard->background(), dark);
    // The hairlines every 3 px stand out of the dark page colour, and a
    // repaint of a part (rows 4-9) draws them on the same rows as the whole.
    const QImage whole = dashboard->grab().toImage();
    EXPECT_EQ(whole.pixel(2, 1), dark.rgb());
    EXPECT_NE(whole.pixel(2, 0), dark.rgb());
    const QImage part = dashboard->grab(QRect(1, 4, 4, 6)).toImage();
    for (int y = 0; y < part.height(); ++y)
        EXPECT_EQ(part.pixel(1, y), whole.pixel(2, 4 + y)) << "row " << 4 + y;

    applyTheme(*qApp, lightTheme());
    QApplication::processEvents();
    EXPECT_EQ(dashboard->background(), dark);
    manualClock->advance(HomeBackdrop::kFade / 2);
    const QColor halfway = dashboard->background().toRgb();
    EXPECT_NEAR(halfway.red(), (dark.red() + light.red()) / 2, 2);
    EXPECT_NEAR(halfway.green(), (dark.green() + light.green()) / 2, 2);
    EXPECT_NEAR(halfway.blue(), (dark.blue() + light.blue()) / 2, 2);
    manualClock->advance(HomeBackdrop::kFade / 2 + ColorFade::kStep);
    EXPECT_EQ(dashboard->background(), light);
    // A row between the hairlines of the texture, left of the panels.
    EXPECT_EQ(dashboard->grab().toImage().pixel(2, 1), light.rgb());
}

} // namespace
} // namespace zelvo::testing
