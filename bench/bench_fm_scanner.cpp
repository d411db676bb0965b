// The band scanner open at 1300 × 800 in the whole program while the
// simulated platform streams scan points at 2,000 a second (full-band passes,
// repeated), far above the platform's own pace. Measures over a window the
// UI thread's share of one core, the points received, the scanner's redraws
// and the chart's paints a second, and the time to answer a tap on the chart:
// from the press being posted to the selection it makes shown.
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/state/app_ref.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_provider.h"
#include "app/pages/fm_radio/view/fm_controls.h"
#include "app/pages/fm_radio/view/fm_dashboard.h"
#include "app/pages/fm_radio/view/fm_scan_chart.h"
#include "app/pages/fm_radio/view/fm_scanner.h"
#include "app/zelvo_app.h"
#include "bench/bench_application.h"
#include "bench/bench_support.h"
#include "bench/simulated_app.h"
#include "sim/features/fm_radio.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace zelvo;

constexpr std::chrono::milliseconds kLimit{5000};
// Each iteration measures one window of this length, inside which up to 16 taps can be answered at
// one per 250 ms.
constexpr std::chrono::milliseconds kWindow{4000};
constexpr std::chrono::milliseconds kTapPeriod{250};
// 10 points every 5 ms: 2,000 a second.
constexpr std::chrono::milliseconds kPointPeriod{5};
constexpr int kPointsPerTick = 10;

// The setup runs in order: connect at 1300 × 800, open the FM page, open the scanner, set the
// simulated pace, start the scan and let it settle. Any wait that outlasts kLimit skips the
// benchmark rather than measuring a half-built screen.
void BM_FmScannerUnderPointFlood(benchmark::State& state) {
    bench::benchApplication("bench_fm_scanner");
    bench::SimulatedApp run;
    if (!run.start(QSize(1300, 800), kLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    state::ProviderContainer& c = run.container();
    run.app().navigator()->pushNamed(QString::fromLatin1(routes::fmRadio));
    auto* controls = run.root->findChild<FmRadioControls*>();
    if (!controls || !bench::runUntil([&] { return c.read(fmRadioPrdr).state().module == 2; }, kLimit)) {
        state.SkipWithError("the FM page did not come up");
        return;
    }
    controls->dashboard()->control<QToolButton>(QStringLiteral("fm-open-scanner"))->click();
    FmScanner* view = controls->scanner();
    if (!view || !bench::runUntil([&] { return c.read(fmScanProvider).state().supported; }, kLimit)) {
        state.SkipWithError("the scanner did not open");
        return;
    }
    // The pace is set on the simulated scanner before the scan starts, so the first pass already
    // streams at 2,000 points a second.
    run.backend->platform().inspect<sim::SimFmScanner>([](sim::SimFmScanner& s) {
        s.period = kPointPeriod;
        s.pointsPerTick = kPointsPerTick;
    });
    view->inputs().onStart(8750, 10800, 10, true);
    if (!bench::runUntil([&] { return c.read(fmScanProvider).state().status == 1; }, kLimit)) {
        state.SkipWithError("the scan did not start");
        return;
    }
    // The 300 ms let the flood settle before taps begin and before the first window opens.
    bench::runFor(std::chrono::milliseconds(300));

    auto* chart = view->findChild<FmScanChart*>(QStringLiteral("fm-scan-chart"));
    std::vector<double> tapMs;
    std::chrono::steady_clock::time_point posted;
    bool waiting = false;
    // Only the first selection after a posted press is timed. The waiting flag drops any other
    // selectedAt signal, and it is cleared so that a second signal for the same press is not
    // counted.
    QObject::connect(chart, &FmScanChart::selectedAt, chart, [&](double, double) {
        if (!waiting)
            return;
        waiting = false;
        tapMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count());
    });
    QTimer taps;
    taps.setInterval(kTapPeriod);
    int tap = 0;
    // A new press is posted only once the last one has been answered, so at most one tap is in
    // flight. The x position cycles through 20 spots, from 60 to 60 + 37 × 19 = 763, at y = 40.
    QObject::connect(&taps, &QTimer::timeout, chart, [&] {
        if (waiting)
            return;
        const QPointF at(60.0 + 37.0 * (tap++ % 20), 40);
        posted = std::chrono::steady_clock::now();
        waiting = true;
        // The press is posted rather than sent, so it queues behind the pending point traffic. Its
        // measured latency therefore includes that wait.
        QCoreApplication::postEvent(chart,
                                    new QMouseEvent(QEvent::MouseButtonPress, at, chart->mapToGlobal(at),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });
    taps.start();

    for (auto _ : state) {
        // Each counter is taken as its difference across the window, divided by the window's wall
        // time.
        const int64_t received0 = c.read(usbHidProvider).state().succesIn;
        const int updates0 = view->updates();
        const int paints0 = chart->paintCount();
        // tapMs is cleared at the start of each window. A tap posted just before the window but
        // answered inside it still counts here.
        tapMs.clear();
        const bench::UiWindow window = bench::runMeasured(kWindow);
        state.SetIterationTime(window.wallSeconds);
        state.counters["ui_core_share_pct"] = window.coreSharePct;
        state.counters["messages_per_s"] =
            static_cast<double>(c.read(usbHidProvider).state().succesIn - received0) / window.wallSeconds;
        state.counters["scanner_updates_per_s"] = (view->updates() - updates0) / window.wallSeconds;
        state.counters["chart_paints_per_s"] = (chart->paintCount() - paints0) / window.wallSeconds;
        state.counters["taps"] = static_cast<double>(tapMs.size());
        // A value of -1 marks a window in which no tap was answered.
        state.counters["tap_ms_max"] = tapMs.empty() ? -1 : *std::max_element(tapMs.begin(), tapMs.end());
        double sum = 0;
        for (double ms : tapMs)
            sum += ms;
        state.counters["tap_ms_mean"] = tapMs.empty() ? -1 : sum / static_cast<double>(tapMs.size());
    }
    // The tap timer stops first, because its lambda and the selectedAt handler hold references to
    // locals of this function. Then the scan stops, and 100 ms of event loop let that stop be
    // processed before the run is torn down.
    taps.stop();
    c.read(fmScanProvider).stop();
    bench::runFor(std::chrono::milliseconds(100));
    run.stop();
}

// The iteration time is each window's own wall time, passed in through SetIterationTime.
BENCHMARK(BM_FmScannerUnderPointFlood)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
