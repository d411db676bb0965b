// The console open while the simulated platform streams 1,000 messages a
// second through the real link (reader thread, port handling) and the
// dispatcher into the console buffer. Measures the UI thread's share of one
// core: its CPU time over the wall time of the window. Compared with the same
// stream while the console is hidden and with no console at all.
#include "app/components/navigation/navigator.h"
#include "app/components/state/app_ref.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/driver/connection_state.h"
#include "app/driver/data_console.h"
#include "app/driver/interface_connection.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/top_bar/console/backend/console_feed.h"
#include "app/pages/top_bar/console/view/console_view.h"
#include "bench/bench_support.h"
#include "bench/simulated_link.h"
#include "sim/simulated_backend.h"

#include "bench/bench_application.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace zelvo;
using bench::runFor;
using bench::runUntil;
using bench::threadCpuSeconds;

constexpr std::chrono::milliseconds kStreamPeriod{1}; // 1,000 messages a second
constexpr std::chrono::milliseconds kWindow{4000};
constexpr std::chrono::milliseconds kConnectLimit{5000};

enum Console { none = 0, hidden = 1, shown = 2 };

QApplication& application() {
    return bench::benchApplication("bench_console_stream");
}

void BM_ConsoleUnderStream(benchmark::State& state) {
    QApplication& app = application();
    applyTheme(app, darkTheme());
    const auto console = static_cast<Console>(state.range(0));

    auto backend = std::make_shared<sim::SimulatedBackend>(sim::SimulatedBackendOptions{});
    auto container = std::make_unique<state::ProviderContainer>(
        std::vector<state::Override>{bench::simulatedLink(backend)});
    appRef.set(container.get());
    if (!bench::connectByHand(*container, kConnectLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    runFor(std::chrono::milliseconds(300)); // the answers to the first requests

    // The console as the page of a route; "hidden" is another page over it.
    std::unique_ptr<QWidget> window;
    ConsoleView* view = nullptr;
    if (console != none) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        RouteTable routes;
        routes.add(QStringLiteral("/console"),
                   [&view](QWidget* parent) { return view = new ConsoleView(parent); });
        routes.add(QStringLiteral("/other"), [](QWidget* parent) { return new QWidget(parent); });
        auto* navigator = new Navigator(std::move(routes), QStringLiteral("/console"), window.get());
        layout->addWidget(navigator);
        window->resize(1280, 800);
        window->show();
        if (console == hidden)
            navigator->pushNamed(QStringLiteral("/other"));
        runFor(std::chrono::milliseconds(100));
    }
    int rebuilds = 0;
    if (view)
        QObject::connect(&view->feed(), &ConsoleFeed::rebuilt, [&rebuilds] { ++rebuilds; });

    // The platform's stream ticks a little late now and then; each tick sends
    // what is due by then, so the rate holds at one message per period.
    std::atomic<int64_t> pushed{0};
    const auto streamStart = std::chrono::steady_clock::now();
    backend->platform().startStream("bench", kStreamPeriod, [&pushed, streamStart] {
        const int64_t due = (std::chrono::steady_clock::now() - streamStart) / kStreamPeriod;
        std::vector<sim::SimMessage> messages;
        for (int64_t n = pushed.load(); n < due; n = pushed.fetch_add(1) + 1)
            messages.push_back(sim::simText("4 3 0 " + std::to_string(n % 61)));
        return messages;
    });

    for (auto _ : state) {
        const double cpuStart = threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const int64_t received0 = appRef.read(usbHidProvider).state().succesIn;
        const int rebuilds0 = rebuilds;
        runFor(kWindow);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = threadCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
        state.counters["ui_core_share_pct"] = 100.0 * cpu / wall;
        state.counters["messages_per_s"] =
            static_cast<double>(appRef.read(usbHidProvider).state().succesIn - received0) / wall;
        state.counters["console_refreshes_per_s"] = (rebuilds - rebuilds0) / wall;
    }
    backend->platform().stopStream("bench");

    window.reset();
    usbHid().shutdown();
    appRef.releaseForTests();
    container.reset();
}

BENCHMARK(BM_ConsoleUnderStream)
    ->ArgName("console")
    ->Arg(none)
    ->Arg(hidden)
    ->Arg(shown)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
