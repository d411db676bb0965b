// The whole application quits while a sender floods the simulated platform
// faster than the link carries it: how long the quit takes (the application's
// `aboutToQuit`, which tells the platform and stops and joins the link) and
// whether the platform heard the disconnect notice. The window is shown
// offscreen with the console following. Each benchmark runs once and reports
// its figures as counters.
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/state/app_ref.h"
#include "app/driver/transmitter.h"
#include "bench/bench_application.h"
#include "bench/bench_support.h"
#include "bench/simulated_app.h"
#include "sim/features/routing.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace zelvo;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

constexpr auto kConnectLimit = 5s;
constexpr auto kFlood = 400ms;
constexpr int kRounds = 20;

// Arguments: the platform's time per report in ms (0: the link's own
// ceiling), commands a millisecond, the level stream on (1) or off (0).
void BM_AppQuitUnderAFlood(benchmark::State& state) {
    bench::benchApplication("bench_app_quit");
    const auto writeDelay = std::chrono::milliseconds(state.range(0));
    const int perMs = static_cast<int>(state.range(1));
    const bool levels = state.range(2) != 0;
    std::vector<double> times;
    int heard = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            bench::SimulatedApp app;
            app.backend->platform().setWriteDelay(writeDelay);
            if (!app.start({1300, 800}, kConnectLimit)) {
                state.SkipWithError("the simulated platform did not connect");
                return;
            }
            app.app().navigator()->pushNamed(routes::console);
            const DeviceCommandSender& send = appRef.read(deviceCommandSenderProvider);
            if (levels)
                send("4 2=32 1");
            const auto until = Steady::now() + kFlood;
            while (Steady::now() < until) {
                for (int i = 0; i < perMs; ++i)
                    send("1 4");
                bench::runFor(1ms);
            }
            const auto start = Steady::now();
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
            times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
            app.backend->platform().inspect<sim::SimRouting>(
                [&](sim::SimRouting& routing) { heard += routing.disconnectNotices > 0 ? 1 : 0; });
            app.stop();
        }
    }
    std::ranges::sort(times);
    state.counters["quits"] = static_cast<double>(times.size());
    state.counters["notice_heard"] = heard;
    state.counters["quit_ms_median"] = times[times.size() / 2];
    state.counters["quit_ms_max"] = times.back();
}
BENCHMARK(BM_AppQuitUnderAFlood)
    ->ArgNames({"write_ms", "per_ms", "levels"})
    ->Args({0, 8, 1})
    ->Args({1, 2, 1})
    ->Args({0, 8, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
