// The whole program with the CAN page open at 1300 × 800, connected to the
// simulated platform, whose CAN interface forwards far more frames than the
// link carries, so the platform streams at the link's ceiling and drops the
// rest. Runs for ZELVO_CAN_SOAK_SECONDS (600 by default) and reports:
// - rss_mb_1min, rss_mb_5min, rss_mb_10min: resident memory at those marks
//   (those the run reaches), rss_mb_end at its end, and
//   rss_mb_spread_after_1min, the highest less the lowest figure taken after
//   the first minute (budget: 5);
// - frames_per_s: the CAN frames the program stored, a second;
// - ui_cpu_percent: the UI thread's CPU time over the run's wall time, in per
//   cent of one core (budget: under 10);
// - dropped_messages_per_s: the messages the platform could not queue.
// Run it alone with --benchmark_filter=Soak.
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/dataBase/device_constants.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/pages/can_bus/view/can_monitor.h"
#include "app/zelvo_app.h"
#include "bench/bench_application.h"
#include "bench/bench_support.h"
#include "bench/simulated_app.h"
#include "sim/features/can_bus.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace {

using namespace zelvo;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLimit{5000};
constexpr int kDefaultSoakSeconds = 600;
constexpr int kIdentifiers = 50;
// Three times what the link carries.
constexpr int kAskedFramesPerSecond = 3 * sim::SimCanBus::kLinkCeilingFramesPerSecond;
constexpr auto kFirstMinute = 60s;
constexpr auto kStep = 1s;

struct Mark {
    std::chrono::seconds at;
    const char* counter;
};
constexpr std::array<Mark, 3> kMarks = {Mark{60s, "rss_mb_1min"}, Mark{300s, "rss_mb_5min"},
                                        Mark{600s, "rss_mb_10min"}};

void BM_CanPageSoak(benchmark::State& state) {
    const int seconds = qEnvironmentVariableIsSet("ZELVO_CAN_SOAK_SECONDS")
                            ? qEnvironmentVariableIntValue("ZELVO_CAN_SOAK_SECONDS")
                            : kDefaultSoakSeconds;
    bench::benchApplication("bench_can_page_soak");
    bench::SimulatedApp run;
    if (!run.start(QSize(1300, 800), kLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    state::ProviderContainer& c = run.container();
    sim::SimulatedPlatform& platform = run.backend->platform();
    platform.inspect<sim::SimCanBus>([](sim::SimCanBus& can) {
        can.identifiers = kIdentifiers;
        can.framesPerSecond = kAskedFramesPerSecond;
    });
    run.app().navigator()->pushNamed(QString::fromLatin1(routes::canBus));
    // What the page's own buttons do: connect the CAN interface, then let
    // the frames out.
    c.read(canStatePrdr).connecting();
    if (!bench::runUntil([&] { return c.read(canStatePrdr).state().status == WorkState::connected; },
                         kLimit) ||
        !run.root->findChild<CanMonitor*>()) {
        state.SkipWithError("the CAN page did not come up connected");
        return;
    }
    c.read(canStatePrdr).setDataOutPermision();
    const auto frames = [&] { return c.read(canFramePrdr).state().counter; };
    if (!bench::runUntil([&] { return frames() > 0; }, kLimit)) {
        state.SkipWithError("no CAN frames arrived");
        return;
    }

    for (auto _ : state) {
        const int64_t frames0 = frames();
        const size_t dropped0 = platform.droppedMessages();
        const double cpu0 = bench::threadCpuSeconds();
        double lowest = 0, highest = 0;
        size_t mark = 0;
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < seconds * 1000LL) {
            bench::runFor(kStep);
            const double rss = bench::residentMb();
            const auto elapsed = std::chrono::milliseconds(wall.elapsed());
            if (mark < kMarks.size() && elapsed >= kMarks[mark].at)
                state.counters[kMarks[mark++].counter] = rss;
            if (elapsed >= kFirstMinute) {
                lowest = lowest == 0 ? rss : std::min(lowest, rss);
                highest = std::max(highest, rss);
            }
        }
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["rss_mb_end"] = bench::residentMb();
        state.counters["rss_mb_spread_after_1min"] = highest - lowest;
        state.counters["frames_per_s"] = static_cast<double>(frames() - frames0) / elapsed;
        state.counters["ui_cpu_percent"] = 100.0 * (bench::threadCpuSeconds() - cpu0) / elapsed;
        state.counters["dropped_messages_per_s"] =
            static_cast<double>(platform.droppedMessages() - dropped0) / elapsed;
        bench::noteMachineState(state);
    }
    c.read(canStatePrdr).setDataOutPermision();
    bench::runFor(100ms);
    run.stop();
}
BENCHMARK(BM_CanPageSoak)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
