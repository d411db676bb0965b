/*
 * Tests the FM dashboard in two layers: pure rules checked against tables, and the dashboard
 * widget on the simulated platform. The rules cover layout classes by window size and scale, chips
 * per row, radio-text precedence, badges, the notice and preset slot validity. TunerHost feeds the
 * widget inputs built from the tuner, the background scan and the connection providers, and
 * rebuilds them whenever any of the three changes. The platform fixture shows the host in a themed
 * window, connects, and looks up controls by key. Screenshots are saved only when
 * ZELVO_SCREENSHOT_DIR names a directory.
 */
#include "app/components/controls/rotary_knob.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/driver/connection_state.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_cache.h"
#include "app/pages/fm_radio/view/fm_dashboard.h"

#include "tests/app/pages/fm_radio/backend/fm_platform_fixture.h"
#include "tests/support/accessible_tree.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

using Badges = std::vector<std::pair<QString, bool>>;

TEST(FmDashboardRules, LayoutClassesFollowTheSpace) {
    struct Case {
        double w, h, s;
        bool wide, compact;
        double margin, strip, knob, digits;
    };
    // Each row fixes width, height and scale. The expected values mark the thresholds: wide from
    // 800 wide, compact below 800 wide or below 750 high, and a strip that scales, as 102 at scale
    // 1 becoming 153 at 1.5.
    const Case cases[] = {
        {799, 800, 1, false, true, 10, 102, 112, 48},
        {800, 800, 1, true, false, 20, 176, 128, 72},    // two rows of chips: 800 - 40 - 28 < 900
        {800, 749, 1, true, true, 10, 176, 128, 48},     // compact by height
        {1300, 800, 1, true, false, 20, 102, 193.2, 72}, // one row: 1300 - 40 - 28 >= 900
        {799, 300, 1, false, true, 10, 96, 112, 48},     // the strip takes 0.32 of a low window
        {300, 800, 1, false, true, 10, 102, 84, 48},
        {799, 800, 1.5, false, true, 10, 153, 112, 48},
    };
    for (const Case& c : cases) {
        const FmDashboardLayout l = fmDashboardLayout(c.w, c.h, c.s);
        const std::string at = std::to_string(c.w) + " x " + std::to_string(c.h);
        EXPECT_EQ(l.wide, c.wide) << at;
        EXPECT_EQ(l.compact, c.compact) << at;
        EXPECT_EQ(l.margin, c.margin) << at;
        // The gap depends only on compact: 8 when compact, 14 otherwise.
        EXPECT_EQ(l.gap, c.compact ? 8 : 14) << at;
        EXPECT_NEAR(l.stationStrip, c.strip, 1e-9) << at;
        EXPECT_NEAR(l.knobSize, c.knob, 1e-9) << at;
        EXPECT_EQ(l.frequencyPixels, c.digits) << at;
    }
    // Chips per row step down at 900 and at 500: 10, then 5, then 3.
    EXPECT_EQ(fmStationChipsPerRow(900), 10);
    EXPECT_EQ(fmStationChipsPerRow(899), 5);
    EXPECT_EQ(fmStationChipsPerRow(500), 5);
    EXPECT_EQ(fmStationChipsPerRow(499), 3);
}

TEST(FmDashboardRules, RadioTextTakesTheFirstConditionThatApplies) {
    FmRadioModel synced;
    synced.module = 2;
    synced.rds = FmRds{true, true, true, "Maximum", "Rock around the clock"};
    struct Case {
        const char* what;
        bool connected;
        std::function<void(FmRadioModel&)> change;
        const char* text;
    };
    // Each case changes one field of a fully synced model, so only its own condition can decide
    // the text. The rows run in order of precedence: a model still synced and text-ready but
    // marked unsynced already reads "no RDS signal".
    const Case cases[] = {
        {"offline", false, [](FmRadioModel&) {}, "Данные появятся после подключения"},
        {"RDA module", true, [](FmRadioModel& m) { m.module = 1; },
         "RDS для этого радиомодуля пока недоступен"},
        {"tuning", true, [](FmRadioModel& m) { m.tuning = true; }, "Ожидание настройки станции"},
        {"seeking", true, [](FmRadioModel& m) { m.seeking = true; }, "Ожидание настройки станции"},
        {"nothing received", true, [](FmRadioModel& m) { m.rds = FmRds{}; }, "Ожидание данных RDS"},
        {"not synced", true, [](FmRadioModel& m) { m.rds.synced = false; }, "Нет сигнала RDS"},
        {"text ready", true, [](FmRadioModel&) {}, "Rock around the clock"},
        {"text not ready", true, [](FmRadioModel& m) { m.rds.radioTextReady = false; },
         "Ожидание радиотекста станции"},
    };
    for (const Case& c : cases) {
        // Copying the synced model for each case keeps one case's change from carrying into the
        // next.
        FmRadioModel m = synced;
        c.change(m);
        EXPECT_EQ(fmRadioText(m, c.connected), QString::fromUtf8(c.text)) << c.what;
    }
}

TEST(FmDashboardRules, BadgesAndNotice) {
    FmRadioModel m;
    // Before quality is known the badge shows "ST —"; once known it shows MONO or STEREO depending
    // on stereo.
    EXPECT_EQ(fmStereoBadge(m), "ST —");
    m.qualityKnown = true;
    EXPECT_EQ(fmStereoBadge(m), "MONO");
    m.stereo = 1;
    EXPECT_EQ(fmStereoBadge(m), "STEREO");
    // Here module still holds the model's default.
    EXPECT_TRUE(fmStereoActive(m, true)) << "a module not yet reported counts as available";
    m.module = kFmModuleNone;
    EXPECT_FALSE(fmStereoActive(m, true));
    EXPECT_EQ(fmNotice(m, true), QString::fromUtf8("Радиомодуль не обнаружен"));
    // Without a connection no notice is shown, even when no module was detected.
    EXPECT_EQ(fmNotice(m, false), "");
    m.module = 2;
    m.error = "Нет подтверждения настройки. Обновите данные.";
    EXPECT_EQ(fmNotice(m, true), QString::fromStdString(m.error));
    EXPECT_TRUE(fmSlotValid(FmPreset{87.5, {}}));
    EXPECT_TRUE(fmSlotValid(FmPreset{108.0, {}}));
    // 87.5 and 108.0 are both accepted as valid slots, while a default-built preset is not.
    EXPECT_FALSE(fmSlotValid(FmPreset{}));
}

// The dashboard wired to the app's tuner as the FM screen wires it.
class TunerHost : public QWidget {
public:
    // Reads the tuner, background scan and connection providers from the container found for this
    // widget, then binds them so the dashboard is refreshed on every change.
    explicit TunerHost(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        dashboard = new FmRadioDashboard(this);
        column->addWidget(dashboard);
        state::ProviderContainer& c = state::ProviderScope::containerOf(this);
        auto& radio = c.read(fmRadioPrdr);
        auto& background = c.read(fmScanBackgroundProvider);
        auto& link = c.read(connectionState);
        // push rebuilds the whole input set from the current states each time. It holds references
        // to the notifiers, so it reads whatever state they have when it is called.
        auto push = [this, &radio, &background, &link] {
            FmRadioDashboardInputs in;
            in.data = radio.state();
            in.connected = link.state().generalStatus == WorkState::connected;
            in.scanBackground = background.state();
            in.onFrequency = [&radio](double f) { radio.setFreqency(f); };
            in.onStep = [&radio](int n) { radio.stepFrequency(n); };
            in.onStepUp = [&radio] { radio.radioManualSearchUp(); };
            in.onStepDown = [&radio] { radio.radioManualSearchDown(); };
            in.onSeekUp = [&radio] { radio.radioAutoSearchUp(); };
            in.onSeekDown = [&radio] { radio.radioAutoSearchDown(); };
            in.onPreset = [&radio](int n) { radio.selectPreset(n); };
            // Saving and opening the scanner do nothing in this host.
            in.onSave = [] {};
            in.onScanner = [] {};
            dashboard->setInputs(std::move(in));
        };
        state::bindRecord(this, radio, [push](const FmRadioModel&) { push(); });
        state::bindRecord(this, background, [push](const std::optional<FmScanData>&) { push(); });
        // The selector limits this binding to changes of generalStatus, not of the whole
        // connection model.
        state::bind(
            this, link, [](const ConnectionModel& m) { return m.generalStatus; },
            [push](WorkState) { push(); });
    }
    FmRadioDashboard* dashboard;
};

class FmDashboardOnPlatform : public FmPlatformFixture {
protected:
    void TearDown() override {
        // The window goes before the theme is reset, so the next test starts on the dark theme
        // with no widgets from this one left over.
        window.reset();
        applyTheme(*qApp, darkTheme());
        FmPlatformFixture::TearDown();
    }

    FmRadioDashboard& show(int width, int height, bool light = false) {
        // Destroying the previous window also destroys its host; processEvents lays out the new
        // one before its dashboard is returned.
        window.reset();
        const AppTheme& theme = light ? lightTheme() : darkTheme();
        applyTheme(*qApp, theme);
        window = std::make_unique<QWidget>();
        applyTheme(*window, theme);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        host = new TunerHost(window.get());
        column->addWidget(host);
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
        return *host->dashboard;
    }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        QApplication::processEvents();
        if (!dir.isEmpty())
            window->grab().save(QDir(dir).filePath(QStringLiteral("fm-dashboard-%1.png").arg(name)));
    }

    FmRadioModelNotifier& tuner() { return appRef.read(fmRadioPrdr); }
    const FmRadioModel& model() { return tuner().state(); }
    FmRadioDashboard& dash() { return *host->dashboard; }
    template <class T> T* find(const char* key) { return dash().control<T>(QString::fromUtf8(key)); }

    // Waits for module 2, a known frequency and the preset list, which the later checks on
    // frequency and preset names rely on.
    void connectAndWait() {
        connectByHand();
        tuner().startMonitoring();
        ASSERT_TRUE(waitFor([&] { return model().module == 2 && model().frequencyKnown; }));
        ASSERT_TRUE(waitFor([&] { return model().presetList[2].name == "Европа+"; }));
    }
    // The stored scan of one pass of the simulated band.
    void storeScan() {
        // One point for each 10-step channel from the first to the last, with RSSI from the
        // simulator's rssiAt(c, 1). Setting count equal to total makes the saved scan a complete
        // pass.
        auto points = std::make_shared<std::vector<std::optional<FmScanPoint>>>();
        for (int c = kFmScanFirstChannel; c <= kFmScanLastChannel; c += 10)
            points->push_back(FmScanPoint{c, sim::SimFmScanner::rssiAt(c, 1), 20, 5, 0, 1});
        FmScanData scan;
        scan.total = static_cast<int>(points->size());
        scan.count = scan.total;
        scan.points = points;
        appRef.read(fmScanBackgroundProvider).save(scan);
    }
    // Counts the tune commands, the received messages that begin with "7 5=".
    int tuneCommands() {
        const auto got = platformReceived();
        return static_cast<int>(std::count_if(got.begin(), got.end(),
                                              [](const std::string& t) { return t.rfind("7 5=", 0) == 0; }));
    }

    std::unique_ptr<QWidget> window;
    TunerHost* host = nullptr;
};

TEST_F(FmDashboardOnPlatform, OfflineEverythingWaits) {
    // Each theme is tried at a wide and a narrow size, and every control must show the offline
    // state.
    for (bool light : {false, true}) {
        for (auto [w, h] : {std::pair{1300, 800}, std::pair{400, 700}}) {
            FmRadioDashboard& d = show(w, h, light);
            EXPECT_EQ(d.frequencyText(), "—.—");
            EXPECT_EQ(d.badges(), (Badges{{"FM", false}, {"ST —", false}, {"RDS", false}}));
            auto* knob = find<EncoderKnob>("fm-encoder");
            ASSERT_TRUE(knob);
            EXPECT_FALSE(knob->isActive());
            EXPECT_EQ(knob->valueText(), "—");
            EXPECT_FALSE(find<QSlider>("fm-frequency")->isEnabled());
            for (const char* key :
                 {"fm-seek-down", "fm-manual-down", "fm-manual-up", "fm-seek-up", "fm-save"})
                EXPECT_FALSE(find<QPushButton>(key)->isEnabled()) << key;
            EXPECT_TRUE(find<QToolButton>("fm-open-scanner")->isEnabled());
            EXPECT_EQ(find<QLabel>("fm-radiotext")->text(),
                      QString::fromUtf8("Данные появятся после подключения"));
            EXPECT_FALSE(find<QWidget>("fm-preset-1")->isEnabled());
            EXPECT_TRUE(find<QWidget>("fm-audio-meters-false"));
            auto* status = find<QLabel>("fm-frequency-status");
            EXPECT_EQ(status->text(), QString::fromUtf8("Ожидание данных"));
            EXPECT_FALSE(status->isHidden());
            EXPECT_TRUE(find<QWidget>("fm-frequency-background")->isHidden()) << "no stored scan";
            shoot(QStringLiteral("offline-%1-%2").arg(w).arg(light ? "light" : "dark"));
        }
    }
}

// Offline the display reads "—.—" at the size a frequency would take there,
// not blown up to fill the box's height.
TEST_F(FmDashboardOnPlatform, ThePlaceholderIsDrawnNoLargerThanAFrequency) {
    // The placeholder size is recorded at each window size, then compared with the frequency drawn
    // after connecting, with half a pixel of tolerance.
    const std::pair<int, int> sizes[] = {{1300, 800}, {900, 700}, {400, 600}};
    std::vector<double> offline;
    for (auto [w, h] : sizes) {
        show(w, h);
        ASSERT_EQ(dash().frequencyText(), "—.—");
        offline.push_back(dash().frequencyPixels());
    }
    connectAndWait();
    for (size_t i = 0; i < std::size(sizes); ++i) {
        show(sizes[i].first, sizes[i].second);
        ASSERT_EQ(dash().frequencyText(), "101.30");
        EXPECT_LE(offline[i], dash().frequencyPixels() + 0.5) << sizes[i].first;
    }
}

TEST_F(FmDashboardOnPlatform, ALongNoticeKeepsToTwoLinesAndADraggedSliderShowsItsValue) {
    FmRadioDashboard& d = show(400, 700);
    FmRadioDashboardInputs in;
    in.connected = true;
    in.data.module = 2;
    in.data.frequencyKnown = true;
    in.data.freqency = 101.3;
    for (int i = 0; i < 8; ++i)
        in.data.error += "Нет подтверждения настройки. Обновите данные. ";
    d.setInputs(in);
    QApplication::processEvents();
    auto* notice = find<QLabel>("fm-notice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text().count(QLatin1Char('\n')), 1) << notice->text().toStdString();
    // The shown text is cut to two lines ending in an ellipsis, while the accessible name keeps
    // the full error.
    EXPECT_TRUE(notice->text().endsWith(QChar(0x2026))) << notice->text().toStdString();
    EXPECT_EQ(notice->accessibleName(), QString::fromStdString(in.data.error));

    auto* slider = find<QSlider>("fm-frequency");
    auto* value = find<QLabel>("fm-frequency-value");
    ASSERT_TRUE(slider && value);
    EXPECT_TRUE(value->isHidden());
    // The value label appears only while the slider is held down and shows the held position as a
    // frequency.
    slider->setSliderDown(true);
    slider->setSliderPosition(10);
    EXPECT_FALSE(value->isHidden());
    EXPECT_EQ(value->text(), QString::fromUtf8("88.00 МГц"));
    shoot(QStringLiteral("dragging-notice"));
    slider->setSliderDown(false);
    EXPECT_TRUE(value->isHidden()) << "shown only while dragging";
    EXPECT_TRUE(slider->toolTip().isEmpty());
}

TEST_F(FmDashboardOnPlatform, LayoutSwitchesAtItsThresholds) {
    EXPECT_FALSE(show(799, 800).layoutClass().wide);
    EXPECT_TRUE(show(800, 800).layoutClass().wide);
    EXPECT_FALSE(dash().layoutClass().compact);
    const FmDashboardLayout compact = show(800, 749).layoutClass();
    EXPECT_TRUE(compact.wide);
    EXPECT_TRUE(compact.compact);
    EXPECT_EQ(compact.margin, 10);
    // In the compact wide layout the presets panel is as tall as the 176 strip from the 800 x 749
    // table row, and it starts at the compact margin of 10.
    EXPECT_EQ(find<QWidget>("fm-presets-panel")->height(), 176);
    EXPECT_EQ(find<QWidget>("fm-presets-panel")->x(), 10);
}

TEST_F(FmDashboardOnPlatform, QuickKnobDetentsTuneOnceAndShowTheTargetUntilConfirmed) {
    connectAndWait();
    FmRadioDashboard& d = show(1300, 800);
    ASSERT_EQ(model().freqency, 101.3);
    EXPECT_EQ(d.frequencyText(), "101.30");
    // A tool outside the program reads the shown frequency from the display
    // it finds by its key, and the badges by theirs.
    const auto shownFrequency = [&] {
        QAccessibleInterface* display = zelvo::testing::findAccessible(window.get(), "fm-frequency-display");
        return display ? display->text(QAccessible::Value) : QString();
    };
    EXPECT_EQ(shownFrequency(), "101.30");
    QAccessibleInterface* rds = zelvo::testing::findAccessible(window.get(), "fm-badge-rds");
    ASSERT_TRUE(rds);
    EXPECT_EQ(rds->text(QAccessible::Name), "RDS");
    const int before = tuneCommands();

    auto* knob = find<EncoderKnob>("fm-encoder");
    ASSERT_TRUE(knob && knob->isActive());
    // Three detents move the shown target from 101.30 to 101.45 before anything is sent.
    for (int i = 0; i < 3; ++i)
        knob->stepBy(1);
    EXPECT_EQ(d.frequencyText(), "101.45");
    EXPECT_EQ(shownFrequency(), "101.45");
    // While tuning, a fourth badge is appended and shown as active.
    EXPECT_EQ(d.badges().back(), (std::pair<QString, bool>{QString::fromUtf8("НАСТРОЙКА…"), true}));
    EXPECT_FALSE(find<QPushButton>("fm-seek-up")->isEnabled()) << "no search while tuning";
    EXPECT_TRUE(find<QSlider>("fm-frequency")->isEnabled());
    shoot(QStringLiteral("tuning"));

    // Once the debounce time has passed, a single tune command is sent for the final target, not
    // one for each detent.
    clock->advance(FmRadioModelNotifier::kTuneDebounce);
    ASSERT_TRUE(waitFor([&] { return platformGot("7 5=101.45"); }));
    EXPECT_EQ(d.frequencyText(), "101.45");
    ASSERT_TRUE(waitFor([&] { return !model().tuning; }));
    EXPECT_EQ(tuneCommands() - before, 1);
    EXPECT_EQ(d.frequencyText(), "101.45");
    // After the platform confirms, only the three fixed badges are left.
    EXPECT_EQ(d.badges().size(), 3u) << "the platform confirmed";
}

TEST_F(FmDashboardOnPlatform, RdsPushShowsTheStationAndItsText) {
    connectAndWait();
    storeScan();
    for (bool light : {false, true})
        for (auto [w, h] : {std::pair{1300, 800}, std::pair{400, 760}}) {
            show(w, h, light);
            // Only the first pass needs the preset; later passes are already tuned to 99.5.
            if (model().freqency != 99.5) {
                find<QAbstractButton>("fm-preset-3")->click();
                ASSERT_TRUE(waitFor([&] { return !model().tuning && model().freqency == 99.5; }));
            }
            ASSERT_TRUE(waitFor([&] { return model().rds.radioTextReady && model().qualityKnown; }));
            EXPECT_EQ(find<QLabel>("fm-station-name")->text(), QString::fromUtf8("Европа+"));
            EXPECT_EQ(find<QLabel>("fm-radiotext")->text(), QString::fromUtf8("Новости каждый час"));
            EXPECT_EQ(dash().badges()[2], (std::pair<QString, bool>{"RDS", true}));
            // The frequency background is shown because storeScan saved a scan; the status line is
            // hidden once the data has arrived.
            EXPECT_FALSE(find<QWidget>("fm-frequency-background")->isHidden());
            EXPECT_TRUE(find<QLabel>("fm-frequency-status")->isHidden());
            shoot(QStringLiteral("connected-%1-%2").arg(w).arg(light ? "light" : "dark"));
        }
}

} // namespace
