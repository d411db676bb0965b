#include "app/components/controls/rotary_knob.h"
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_provider.h"
#include "app/pages/fm_radio/view/fm_controls.h"
#include "app/pages/fm_radio/view/fm_dashboard.h"
#include "app/pages/fm_radio/view/fm_scan_chart.h"
#include "app/pages/fm_radio/view/fm_scanner.h"
#include "sim/features/fm_radio.h"
#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/app/driver/settled_link.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/protocol/inspection/fuzz_messages.h"
#include "tests/support/event_loop.h"
#include "tests/support/input_events.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <span>

using namespace zelvo;

// The shell fixture is moving from one test namespace to the other; the test
// finds it in either.
namespace zelvo::testing {}
using namespace zelvo::testing;
using namespace zelvo::testing;

namespace {

// The application on a simulated platform that logs every message, with the
// FM page open.
class FmPageTest : public ShellTest {
protected:
    void SetUp() override { makeBackend(); }
    void TearDown() override { close(); }

    void makeBackend() {
        sim::SimulatedBackendOptions options;
        options.logPath = logPath();
        std::remove(options.logPath.c_str());
        backend = std::make_shared<sim::SimulatedBackend>(std::move(options));
    }
    void close() {
        if (harness.root) {
            usbHid().shutdown();
            harness.root.reset();
        }
        appRef.releaseForTests();
        resetAppInitializationForTests();
    }

    FmRadioControls* open(int width = 1300, int height = 800, const char* theme = "dark",
                          std::vector<state::Override> overrides = {}) {
        harness.store->setString(kInterfaceThemeKey, theme);
        manualClock = std::make_shared<clock::ManualClock>();
        overrides.push_back(state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
            UsbLinkOptions options;
            options.backend = backend;
            return std::make_shared<UsbCustomHid>(options);
        }));
        overrides.push_back(
            state::overrideWithValue(clock::uiClockProvider, std::shared_ptr<clock::UiClock>(manualClock)));
        start(width, height, std::move(overrides));
        usbHid().connectUsb();
        EXPECT_TRUE(until([this] { return connection().generalStatus == WorkState::connected; }));
        navigator().pushNamed(routes::fmRadio);
        settle();
        auto* controls = page() ? page()->findChild<FmRadioControls*>() : nullptr;
        EXPECT_TRUE(until([this] {
            return radio().state().module == 2 && radio().state().presetList[3].name == "Maximum";
        }));
        return controls;
    }

    std::string logPath() const { return _dir.filePath(QStringLiteral("exchange.log")).toStdString(); }
    // Every message that crossed the platform, "TX ..." for what it got.
    std::vector<std::string> exchange() const {
        std::vector<std::string> lines;
        std::ifstream log(logPath());
        for (std::string line; std::getline(log, line);) {
            const auto at = line.find(' ');
            if (at != std::string::npos)
                lines.push_back(line.substr(at + 1));
        }
        return lines;
    }
    long indexOf(const std::string& line, long from = 0) const {
        const auto lines = exchange();
        for (long i = from; i < static_cast<long>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)].rfind(line, 0) == 0)
                return i;
        return -1;
    }
    bool sent(const std::string& command) const { return indexOf("TX " + command) >= 0; }

    const ConnectionModel& connection() { return harness.container().read(connectionState).state(); }
    FmRadioModelNotifier& radio() { return harness.container().read(fmRadioPrdr); }
    FmScanNotifier& scan() { return harness.container().read(fmScanProvider); }
    void scanner(const std::function<void(sim::SimFmScanner&)>& change) {
        backend->platform().inspect(change);
    }

    // Starts a full-band scan that runs one point per tick and stalls after
    // 15, so that its first pass is under way however slowly the test runs,
    // and waits until it is.
    void startLongScan(FmRadioControls* controls) {
        scanner([](sim::SimFmScanner& s) {
            s.pointsPerTick = 1;
            s.holdAt = 15;
        });
        FmScanner* view = openScanner(controls);
        ASSERT_TRUE(view);
        in<QPushButton>(view, "fm-scan-start")->click();
        ASSERT_TRUE(until([&] { return midPass(); }));
    }
    bool midPass() {
        const FmScanData& s = scan().state();
        return s.status == fmScanScanning && s.count > 0 && s.count < s.total;
    }

    FmScanner* openScanner(FmRadioControls* controls) {
        controls->dashboard()->control<QToolButton>(QStringLiteral("fm-open-scanner"))->click();
        EXPECT_TRUE(until([&] {
            return controls->scanner() && controls->scanner()->findChild<QPushButton*>("fm-scan-start");
        }));
        return controls->scanner();
    }
    // The link to the platform as the test waits on it.
    SettledLink settled() {
        return {[this]() -> sim::SimulatedPlatform& { return backend->platform(); }, logPath(),
                [this] { return harness.container().read(usbHidProvider).state().succesIn; }};
    }
    // The application's timers run on the manual clock, which moves on only
    // once the platform has answered: its time-outs never run ahead of it.
    bool until(const std::function<bool()>& condition) {
        return settled().advanceUntil(*manualClock, condition);
    }
    template <class T> T* in(QWidget* root, const char* key) {
        return root->findChild<T*>(QString::fromUtf8(key));
    }
    QString text(QWidget* root, const char* key) { return in<QLabel>(root, key)->text(); }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            harness.root->grab().save(QDir(dir).filePath(QStringLiteral("fm-page-%1.png").arg(name)));
    }

    std::shared_ptr<sim::SimulatedBackend> backend;
    std::shared_ptr<clock::ManualClock> manualClock;

private:
    QTemporaryDir _dir;
};

TEST_F(FmPageTest, ListeningToAMeasuredChannelWaitsForTheScanToStop) {
    FmRadioControls* controls = open();
    ASSERT_TRUE(controls);
    // The tuner stalls after 15 channels, so the pass is still under way
    // when the test taps, however slowly the test runs.
    scanner([](sim::SimFmScanner& s) {
        s.pointsPerTick = 1;
        s.holdAt = 15;
    });
    FmScanner* view = openScanner(controls);
    ASSERT_TRUE(view && controls->scannerMode());
    auto* chart = in<FmScanChart>(view, "fm-scan-chart");
    std::vector<int> counts;
    state::Subscription counting = scan().select([](const FmScanData& s) { return s.count; },
                                                 [&counts](int next, int) { counts.push_back(next); });
    const int paintedBefore = chart->paintCount();
    in<QPushButton>(view, "fm-scan-start")->click();
    ASSERT_TRUE(until([&] { return sent("7 14=1 8750 10800 10 0"); }));

    // The chart grows point by point.
    ASSERT_TRUE(until([&] { return scan().state().count == 15; }));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The screen follows the scan on a capped refresh, up to its interval of
    // the clock behind: the tap below is on a point the chart already shows.
    ASSERT_TRUE(
        until([&] { return text(view, "fm-scan-status") == QString::fromUtf8("Проход 1 · 15/206"); }));
    EXPECT_TRUE(waitFor([&] { return chart->paintCount() > paintedBefore; }));

    // Tap 88.70 MHz, channel 12, early in the pass.
    const double x = fmChartX(12, 206, chart->width());
    const long before = static_cast<long>(exchange().size());
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(x)), 40));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(x)), 40));
    EXPECT_EQ(view->selected(), 12);
    ASSERT_TRUE(until([&] { return text(view, "fm-scan-listening").startsWith("Настройка"); }));
    EXPECT_EQ(text(view, "fm-scan-listening"), QString::fromUtf8("Настройка: 88.70 МГц"));
    ASSERT_TRUE(until([&] { return indexOf("TX 7 5=88.70", before) >= 0; }));
    const long stop = indexOf("TX 7 14=0", before);
    const long stopped = indexOf("RX 7 14 1 4 ", before);
    const long source = indexOf("TX 4 6=3", before);
    const long tune = indexOf("TX 7 5=88.70", before);
    EXPECT_GE(stop, 0);
    EXPECT_LT(stop, stopped);
    EXPECT_LT(stopped, source) << "the source waits for the platform's stop report";
    EXPECT_LT(source, tune);
    ASSERT_TRUE(until([&] { return text(view, "fm-scan-listening").startsWith("Прослушивание"); }));
    EXPECT_EQ(text(view, "fm-scan-listening"), QString::fromUtf8("Прослушивание: 88.70 МГц"));
    EXPECT_EQ(text(view, "fm-scan-status"),
              QString::fromUtf8("Остановлено · исходная станция восстановлена"));
    shoot(QStringLiteral("listening"));

    // Back to the dashboard, which shows the stored scan.
    in<QToolButton>(view, "fm-scan-back")->click();
    ASSERT_TRUE(waitFor([&] { return !controls->scannerMode(); }));
    EXPECT_FALSE(controls->dashboard()->isHidden());
}

// The tuning knob takes the wheel as its tooltip says, on the wide page and
// on the narrow one that scrolls: three notches are one tuning command, for
// the frequency three steps up, and the page stays where it was.
TEST_F(FmPageTest, ThreeWheelNotchesOverTheTuningKnobTuneThreeStepsUp) {
    for (auto [w, h] : {std::pair{1300, 800}, std::pair{700, 600}}) {
        SCOPED_TRACE(w);
        close();
        makeBackend();
        FmRadioControls* controls = open(w, h);
        ASSERT_TRUE(controls);
        ASSERT_TRUE(until([this] { return radio().state().frequencyKnown; }));
        auto* knob = controls->dashboard()->control<EncoderKnob>(QStringLiteral("fm-encoder"));
        auto* page = controls->dashboard()->findChild<QScrollArea*>(QStringLiteral("fm-layout-scroll"));
        ASSERT_TRUE(knob && page);
        ASSERT_EQ(WheelPolicy::scrollingView(knob), page);
        scrollToMiddle(*page, *knob);
        QScrollBar* bar = page->verticalScrollBar();
        const int scrolled = bar->value();
        if (w < 800) {
            EXPECT_GT(bar->maximum(), 0) << "the narrow page scrolls";
        }

        const double from = radio().state().freqency;
        const long before = static_cast<long>(exchange().size());
        for (int notch = 0; notch < 3; ++notch)
            EXPECT_TRUE(wheelOver(*knob, {0, 120}));
        const std::string tune = "TX 7 5=" + QString::number(from + 0.15, 'f', 2).toStdString();
        ASSERT_TRUE(until([&] { return indexOf(tune, before) >= 0; })) << tune;
        ASSERT_TRUE(settled().passSentinel());
        const auto lines = exchange();
        EXPECT_EQ(std::count_if(lines.begin() + before, lines.end(),
                                [](const std::string& l) { return l.rfind("TX 7 5=", 0) == 0; }),
                  1);
        EXPECT_EQ(bar->value(), scrolled);
    }
}

TEST_F(FmPageTest, LeavingThePageStopsARunningScan) {
    FmRadioControls* controls = open();
    ASSERT_TRUE(controls);
    startLongScan(controls);
    const long before = static_cast<long>(exchange().size());
    // The menu pushes the next page before it takes this one off, so the page
    // is no longer the current one when it goes.
    openAppSection(controls, QString::fromLatin1(routes::canBus));
    ASSERT_TRUE(until([&] { return indexOf("TX 7 14=0", before) >= 0; }));
    EXPECT_FALSE(scan().isOpen());
    EXPECT_FALSE(radio().monitoring());
}

// The application goes while a pass runs, after a burst of random section-7
// messages through the dispatcher, with a sender that fails from then on: no
// destructor sends, so nothing fails and the program goes on.
TEST_F(FmPageTest, TeardownInTheMiddleOfAPassSendsNothing) {
    bool tearingDown = false;
    std::vector<std::string> lateSends;
    auto sender = std::make_shared<DeviceCommandSender>(
        [&, link = DeviceCommandSender::link()](std::span<const uint8_t> message, const SendRecord& record) {
            if (tearingDown) {
                lateSends.emplace_back(message.begin(), message.end());
                throw std::runtime_error("the link is gone");
            }
            return link(message, record);
        });
    FmRadioControls* controls =
        open(1300, 800, "dark", {state::overrideWithValue(deviceCommandSenderProvider, sender)});
    ASSERT_TRUE(controls);
    startLongScan(controls);

    MessageMaker maker(0x5EED59);
    auto feed = [](const std::string& bytes) {
        distributor().receiver(std::make_shared<const CommandMsg>(byteToCommandMsg(
            bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), ExchangeInterface::usbHid)));
    };
    for (int i = 0; i < 2000; ++i) {
        feed("7 " + maker.randomBytes(60));
        feed("7 " + std::to_string(maker.below(17)) + " " + maker.shaped().substr(2));
    }
    ASSERT_TRUE(until([&] { return midPass(); }));

    tearingDown = true;
    harness.root.reset();
    EXPECT_EQ(lateSends, std::vector<std::string>{});
}

// The platform may send points far faster than the screen can redraw: the
// scanner takes them on a capped refresh, and shows the last of them.
TEST_F(FmPageTest, TheScannerFollowsAFloodOfPointsOnACappedRefresh) {
    FmRadioControls* controls = open();
    ASSERT_TRUE(controls);
    startLongScan(controls);
    FmScanner* view = controls->scanner();
    // Values, not a reference: every point replaces the scan state.
    const FmScanData s = scan().state();
    const std::string head = "7 15 " + std::to_string(s.id) + " " + std::to_string(s.pass) + " ";
    const int from = s.count;
    const int before = view->updates();
    for (int index = from; index < s.total; ++index) {
        const std::string point =
            head + std::to_string(index) + " " + std::to_string(8750 + 10 * index) + " 30 20 5 0 1";
        distributor().receiver(std::make_shared<const CommandMsg>(byteToCommandMsg(
            point.size(), reinterpret_cast<const uint8_t*>(point.data()), ExchangeInterface::usbHid)));
    }
    drainPostedEvents();
    ASSERT_EQ(scan().state().count, 206);
    // One refresh for the burst, and one for the stored result of the pass.
    EXPECT_LE(view->updates() - before, 2) << "points taken: " << 206 - from;
    manualClock->advance(FmRadioControls::kScannerRefreshInterval);
    drainPostedEvents();
    EXPECT_LE(view->updates() - before, 3);
    EXPECT_EQ(text(view, "fm-scan-status"), QString::fromUtf8("Проход 1 · 206/206"));
}

TEST_F(FmPageTest, AnOutOfBandRangeShowsTheMessageAndSendsNothing) {
    FmRadioControls* controls = open(420, 800);
    FmScanner* view = openScanner(controls);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->wide());
    in<QLineEdit>(view, "fm-scan-from")->setText(QStringLiteral("87,4"));
    in<QLineEdit>(view, "fm-scan-to")->setText(QStringLiteral("108"));
    in<QPushButton>(view, "fm-scan-start")->click();
    EXPECT_EQ(text(view, "fm-scan-error"), QString::fromUtf8(kFmRangeMessage));
    EXPECT_FALSE(in<QLabel>(view, "fm-scan-error")->isHidden());
    ASSERT_TRUE(settled().passSentinel());
    EXPECT_EQ(indexOf("TX 7 14=1"), -1);

    in<QLineEdit>(view, "fm-scan-from")->setText(QStringLiteral("87,5"));
    in<QToolButton>(view, "fm-scan-play")->click();
    EXPECT_EQ(in<QLineEdit>(view, "fm-scan-from")->text(), "87.50");
    EXPECT_EQ(in<QLineEdit>(view, "fm-scan-to")->text(), "108.00");
    EXPECT_TRUE(in<QLabel>(view, "fm-scan-error")->isHidden());
    ASSERT_TRUE(until([&] { return sent("7 14=1 8750 10800 10 0"); }));
}

TEST_F(FmPageTest, StoringAStationOffersTheSlotsAndSendsTheChosenOne) {
    FmRadioControls* controls = open();
    FmRadioDashboard* dashboard = controls->dashboard();
    // Recall 101.30 so that the platform pushes its RDS.
    dashboard->control<QAbstractButton>(QStringLiteral("fm-preset-4"))->click();
    ASSERT_TRUE(until([&] {
        const FmRadioModel& m = radio().state();
        return !m.tuning && m.freqency == 101.3 && m.rds.synced && m.rds.ps == "Maximum";
    }));
    dashboard->control<QPushButton>(QStringLiteral("fm-save"))->click();
    ASSERT_TRUE(waitFor([&] { return controls->saveDialog() != nullptr; }));
    QWidget* dialog = controls->saveDialog();
    EXPECT_EQ(text(dialog, "fm-save-title"), QString::fromUtf8("Сохранить Maximum · 101.30 МГц"));
    EXPECT_EQ(in<QPushButton>(dialog, "fm-save-slot-1")->text(),
              QString::fromUtf8("Ретро · заменить 88.70 МГц"));
    EXPECT_EQ(in<QPushButton>(dialog, "fm-save-slot-7")->text(), QString::fromUtf8("Ячейка 7 · свободно"));
    settle();
    shoot(QStringLiteral("save-dialog"));
    in<QPushButton>(dialog, "fm-save-slot-7")->click();
    ASSERT_TRUE(until([&] { return sent("7 9=7"); }));
    ASSERT_TRUE(until([&] { return radio().state().presetList[6].frequency == 101.3; }));

    // The station moves while the dialog is open: nothing is stored.
    settle();
    dashboard->control<QPushButton>(QStringLiteral("fm-save"))->click();
    ASSERT_TRUE(waitFor([&] { return controls->saveDialog() != nullptr; }));
    dialog = controls->saveDialog();
    radio().setFreqency(101.35);
    in<QPushButton>(dialog, "fm-save-slot-8")->click();
    ASSERT_TRUE(until([&] { return controls->saveDialog() == nullptr; }));
    ASSERT_TRUE(settled().passSentinel());
    EXPECT_FALSE(sent("7 9=8"));
}

TEST_F(FmPageTest, ScannerScreensDuringAndAfterAPass) {
    for (const char* theme : {"dark", "light"})
        for (auto [w, h] : {std::pair{1300, 800}, std::pair{420, 820}}) {
            close();
            makeBackend();
            FmRadioControls* controls = open(w, h, theme);
            ASSERT_TRUE(controls);
            // Faster than the platform, so that four whole passes take seconds.
            scanner([](sim::SimFmScanner& s) { s.period = std::chrono::milliseconds(5); });
            FmScanner* view = openScanner(controls);
            in<QPushButton>(view, "fm-scan-start")->click();
            ASSERT_TRUE(until([&] { return scan().state().count >= 110; }));
            const QString name = QStringLiteral("%1-%2").arg(w).arg(QString::fromUtf8(theme));
            shoot(QStringLiteral("scanning-") + name);
            ASSERT_TRUE(until([&] { return scan().state().status == fmScanComplete; }));
            EXPECT_EQ(text(view, "fm-scan-status"), QString::fromUtf8("Проход завершён · принято 206/206"));
            view->select(fmChartX(120, 206, in<QWidget>(view, "fm-scan-chart")->width()),
                         in<QWidget>(view, "fm-scan-chart")->width());
            EXPECT_EQ(text(view, "fm-scan-detail-frequency"), QString::fromUtf8("99.50 МГц"));
            shoot(QStringLiteral("scanned-") + name);
            in<QToolButton>(view, "fm-scan-back")->click();
            ASSERT_TRUE(waitFor([&] { return !controls->scannerMode(); }));
            settle();
            shoot(QStringLiteral("tuner-") + name);
        }
}

} // namespace
