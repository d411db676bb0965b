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
#include "sim/features/sound.h"
#include "sim/simulated_backend.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace zelvo;
using bench::runFor;
using bench::runUntil;
using bench::threadCpuSeconds;

constexpr std::chrono::milliseconds kStreamPeriod{1};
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
    auto container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
        state::overrideWith(usbCustomHidProvider, [backend](state::ProviderContainer&) {
            UsbLinkOptions options;
            options.backend = backend;
            return std::make_shared<UsbCustomHid>(options);
        })});
    appRef.set(container.get());
    appRef.read(connectionState).copyWith({.autoConnectionHid = false});
    usbHid().connectUsb();
    if (!runUntil([] { return appRef.read(connectionState).state().generalStatus == WorkState::connected; },
                  kConnectLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    runFor(std::chrono::milliseconds(300));

    auto& levels = appRef.read(levelDetectorPrdr);
    int64_t publications = 0;
    auto subscription = levels.listen([&publications](const LevelDetectorModel&) { ++publications; });

    // Each stream tick sends what is due by then, so the rate holds at one
    // frame per period although ticks come a little late now and then.
    std::atomic<int64_t> pushed{0};
    const auto streamStart = std::chrono::steady_clock::now();
    backend->platform().startStream("bench", kStreamPeriod, [&pushed, streamStart] {
        const int64_t due = (std::chrono::steady_clock::now() - streamStart) / kStreamPeriod;
        std::vector<sim::SimMessage> messages;
        for (int64_t n = pushed.load(); n < due; n = pushed.fetch_add(1) + 1)
            messages.push_back(sim::SimSound::levelFrame(static_cast<uint64_t>(n)));
        return messages;
    });

    for (auto _ : state) {
        const double cpuStart = threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const int64_t received0 = appRef.read(usbHidProvider).state().succesIn;
        const int64_t publications0 = publications;
        runFor(kWindow);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = threadCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
        state.counters["ui_core_share_pct"] = 100.0 * cpu / wall;
        state.counters["frames_per_s"] =
            static_cast<double>(appRef.read(usbHidProvider).state().succesIn - received0) / wall;
        state.counters["publications_per_s"] = static_cast<double>(publications - publications0) / wall;
    }
    backend->platform().stopStream("bench");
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
