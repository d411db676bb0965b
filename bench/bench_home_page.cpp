// The home page open at 1300 × 800 in the whole program, connected to the
// simulated platform, which streams level frames at the link's ceiling of
// 1,000 messages a second with the level detector on. Reports:
// - ui_core_share_pct: the UI thread's CPU time over the wall time of the
//   window, in per cent of one core (budget: under 5);
// - ui_ms_per_publication: the UI thread's CPU time per publication of the
//   level model, which depends less on how loaded the machine is;
// - publications_per_s: the level model's publications (at most 30);
// - meter_repaints_per_s / source_meter_repaints_per_s: paints of the most
//   often painted bar of the main meters and of the source tiles' meters,
//   which must stay at or under the publication rate.
#include "app/components/controls/signal_level_meter.h"
#include "app/components/controls/source_level_meters.h"
#include "app/components/navigation/navigator.h"
#include "app/components/state/app_ref.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/home/view/home_dashboard.h"
#include "app/pages/home/view/home_level_meters.h"
#include "app/pages/home/view/home_page.h"
#include "app/zelvo_app.h"
#include "bench/bench_support.h"
#include "bench/level_stream.h"
#include "bench/simulated_app.h"

#include "bench/bench_application.h"

#include <QApplication>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace zelvo;
using bench::runFor;
using bench::runUntil;

constexpr std::chrono::milliseconds kWindow{4000};
constexpr std::chrono::milliseconds kLimit{5000};

QApplication& application() {
    return bench::benchApplication("bench_home_page");
}

// Counts the drawings of each of a set of meters, by paint events or by the
// box that repaints them alone.
class PaintCounter {
public:
    explicit PaintCounter(const QList<SignalLevelMeter*>& meters) {
        for (auto* meter : meters)
            _meters << meter;
    }
    // The count of the most often painted meter.
    int64_t most() const {
        int64_t n = 0;
        for (const auto& meter : _meters)
            if (meter)
                n = std::max(n, meter->paintCount());
        return n;
    }

private:
    QList<QPointer<SignalLevelMeter>> _meters;
};

void BM_HomePageStreaming(benchmark::State& state) {
    application();
    bench::SimulatedApp run;
    if (!run.start(QSize(1300, 800), kLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    auto& container = run.container();
    auto* app = &run.app();
    auto* home = qobject_cast<Home*>(app->navigator()->pageOf(app->navigator()->current()));
    if (!home) {
        state.SkipWithError("the first page is not the home page");
        return;
    }
    container.read(soundSettingsPrdr).setLevelDetector();
    runFor(std::chrono::milliseconds(300));
    QWidget* content = home->controls()->dashboard()->shownBox()->content();
    auto* slot = content->findChild<PlatformMeters*>(QStringLiteral("home-meters"));
    auto* meters = slot ? qobject_cast<HomeLevelMeters*>(slot->meters()) : nullptr;
    if (!meters) {
        state.SkipWithError("no live meters");
        return;
    }
    PaintCounter mainPaints({meters->meter(0), meters->meter(1)});
    QList<SignalLevelMeter*> sourceMeters;
    for (auto* small : content->findChildren<HomeSourceLevelMeters*>())
        sourceMeters << small->meter(0) << small->meter(1);
    PaintCounter sourcePaints(sourceMeters);

    auto& levels = container.read(levelDetectorPrdr);
    int64_t publications = 0;
    auto subscription = levels.listen([&publications](const LevelDetectorModel&) { ++publications; });

    // The platform's own 20 ms stream stays on; this one tops it up.
    {
        bench::CeilingLevelStream stream(run.backend->platform());
        for (auto _ : state) {
            const int64_t received0 = container.read(usbHidProvider).state().succesIn;
            const int64_t publications0 = publications;
            const int64_t main0 = mainPaints.most();
            const int64_t sources0 = sourcePaints.most();
            const bench::UiWindow window = bench::runMeasured(kWindow);
            const double wall = window.wallSeconds;
            const auto published = static_cast<double>(publications - publications0);
            state.SetIterationTime(wall);
            state.counters["ui_core_share_pct"] = window.coreSharePct;
            state.counters["ui_ms_per_publication"] =
                published > 0 ? 1000 * window.cpuSeconds / published : 0;
            state.counters["frames_per_s"] =
                static_cast<double>(container.read(usbHidProvider).state().succesIn - received0) / wall;
            state.counters["publications_per_s"] = published / wall;
            state.counters["meter_repaints_per_s"] = static_cast<double>(mainPaints.most() - main0) / wall;
            state.counters["source_meter_repaints_per_s"] =
                static_cast<double>(sourcePaints.most() - sources0) / wall;
        }
    }
    subscription.cancel();
    run.stop();
}

BENCHMARK(BM_HomePageStreaming)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
