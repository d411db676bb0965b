// The channel filter page open at 1300 × 800 in the whole program, connected
// to the simulated platform with its channel metadata read. One iteration is
// one drag step of a band node on the response graph: the edit goes to the
// filter platform, the page builds once and the graph repaints. Measures the
// UI thread's time per step (the step itself, and everything the UI thread
// did until the next one: read-backs, the rest of the page following the
// drag) and how often the graph was given new inputs.
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/state/app_ref.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/view/filter_editor/audio_filters_page.h"
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"
#include "app/zelvo_app.h"
#include "bench/bench_application.h"
#include "bench/bench_support.h"
#include "bench/simulated_app.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace zelvo;

constexpr std::chrono::milliseconds kLimit{5000};
constexpr std::chrono::milliseconds kSettled{500};

void BM_FilterPageDragStep(benchmark::State& state) {
    bench::benchApplication("bench_filter_page");
    bench::noteMachineState(state);
    bench::SimulatedApp run;
    if (!run.start(QSize(1300, 800), kLimit) ||
        !bench::runUntil([&] { return run.container().read(audioOutPdr).state().metadataReady; }, kLimit)) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    auto* app = &run.app();
    auto& root = run.root;
    app->navigator()->pushNamed(QString::fromLatin1(routes::channelFilter));
    bench::runFor(std::chrono::milliseconds(600));
    auto* page = root->findChild<AudioFiltersPage*>();
    if (!page || !page->graph()->isVisible()) {
        state.SkipWithError("the filter page is not shown");
        return;
    }
    page->setActiveChannel(2);
    // The page reads every output's filters at the link's pace: the drag
    // starts once they are all in and the graph stands still.
    for (int before = -1; before != page->graphBuilds();) {
        before = page->graphBuilds();
        bench::runFor(kSettled);
    }

    const int builds0 = page->graphBuilds();
    const double uiCpu0 = bench::threadCpuSeconds();
    int64_t steps = 0;
    double cpuUs = 0, buildUs = 0, paintUs = 0;
    for (auto _ : state) {
        const double frequency = 200 + static_cast<double>(steps % 400);
        const double gain = static_cast<double>(steps % 20) / 2 - 5;
        const double cpu0 = bench::threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        page->graph()->params().onBandDragged(4, frequency, gain);
        QCoreApplication::sendPostedEvents();
        const auto built = std::chrono::steady_clock::now();
        page->graph()->repaint();
        const auto painted = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(painted - wall0).count());
        buildUs += std::chrono::duration<double, std::micro>(built - wall0).count();
        paintUs += std::chrono::duration<double, std::micro>(painted - built).count();
        cpuUs += (bench::threadCpuSeconds() - cpu0) * 1e6;
        ++steps;
        // The platform's read-backs in between, as a drag leaves room for them.
        bench::runFor(std::chrono::milliseconds(2));
    }
    const double n = static_cast<double>(steps);
    state.counters["ui_cpu_us"] = cpuUs / n;
    state.counters["ui_cpu_us_whole_step"] = (bench::threadCpuSeconds() - uiCpu0) * 1e6 / n;
    state.counters["edit_and_build_us"] = buildUs / n;
    state.counters["graph_paint_us"] = paintUs / n;
    state.counters["graph_builds_per_step"] =
        static_cast<double>(page->graphBuilds() - builds0) / static_cast<double>(steps);
    usbHid().shutdown();
    root.reset();
    appRef.releaseForTests();
    resetAppInitializationForTests();
}

BENCHMARK(BM_FilterPageDragStep)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
