// Level frames from the simulated platform at the link's ceiling of 1,000
// messages a second, through the real link and the dispatcher into the level
// detector model. Measures the UI thread's share of one core (its CPU time
// over the wall time of the window) and the rate of publications to the
// meters, which must stay at or under 30 a second.
#include "app/components/state/app_ref.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/level_detector.h"
#include "bench/bench_support.h"
#include "bench/level_stream.h"
#include "bench/simulated_link.h"
#include "sim/simulated_backend.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace zelvo;
using bench::runFor;
using bench::runUntil;

constexpr std::chrono::milliseconds kWindow{4000};
constexpr std::chrono::milliseconds kConnectLimit{5000};

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench_level_path";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_LevelPath(benchmark::State& state) {
    application();
    auto backend = std::make_shared<sim::SimulatedBackend>(sim::SimulatedBackendOptions{});
    auto container = std::make_unique<state::ProviderContainer>(
        std::vector<state::Override>{bench::simulatedLink(backend)});
    appRef.set(container.get());
    if (!bench::connectByHand(*container, kConnectLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    runFor(std::chrono::milliseconds(300));

    auto& levels = appRef.read(levelDetectorPrdr);
    int64_t publications = 0;
    auto subscription = levels.listen([&publications](const LevelDetectorModel&) { ++publications; });

    {
        bench::CeilingLevelStream stream(backend->platform());
        for (auto _ : state) {
            const int64_t received0 = appRef.read(usbHidProvider).state().succesIn;
            const int64_t publications0 = publications;
            const bench::UiWindow window = bench::runMeasured(kWindow);
            const double wall = window.wallSeconds;
            state.SetIterationTime(wall);
            state.counters["ui_core_share_pct"] = window.coreSharePct;
            state.counters["frames_per_s"] =
                static_cast<double>(appRef.read(usbHidProvider).state().succesIn - received0) / wall;
            state.counters["publications_per_s"] = static_cast<double>(publications - publications0) / wall;
        }
    }
    subscription.cancel();
    usbHid().shutdown();
    appRef.releaseForTests();
    container.reset();
}

BENCHMARK(BM_LevelPath)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
