// The CAN receive path. First on the UI thread alone: seven-frame batches
// through the dispatcher and the frame parser into the store, in frames per
// second. Then the whole road: the simulated platform streams at the link's
// ceiling through the reader thread, the port handling, the dispatcher and
// the parser, and the UI thread's share of one core is measured.
#include "app/components/state/app_ref.h"
#include "app/driver/distributor.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/protocol/can_wire.h"
#include "bench/simulated_link.h"
#include "sim/features/can_bus.h"
#include "sim/simulated_backend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// Upper bound on waiting for the simulated platform to connect; it is polled in 50 ms steps, so
// there are at most 200 polls before the benchmark gives up.
constexpr auto kSafetyLimit = 10s;
// The same identifier count is given to the simulated bus in both benchmarks, so the prebuilt
// batches and the live stream cover the same spread of identifiers.
constexpr int kIdentifiers = 50;

// Harness shared by both benchmarks: one Qt application, one simulated backend and one provider
// container that routes the link to that backend.
struct Bench {
    Bench() {
        // These are static because QCoreApplication keeps references to argc and argv, so both
        // must outlive the application object.
        static int argc = 1;
        static char name[] = "bench_can_receive";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        backend = std::make_shared<sim::SimulatedBackend>();
        container = std::make_unique<state::ProviderContainer>(
            std::vector<state::Override>{bench::simulatedLink(backend)});
        // From here on, every appRef read in the benchmarks resolves through this container and
        // therefore through the simulated link.
        appRef.set(container.get());
    }

    // Blocks the caller while running a local event loop for the span, so timers, queued signals
    // and deliveries from other threads are handled on this thread meanwhile.
    static void runFor(std::chrono::milliseconds span) {
        QEventLoop loop;
        QTimer::singleShot(span, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<QCoreApplication> app;
    std::shared_ptr<sim::SimulatedBackend> backend;
    std::unique_ptr<state::ProviderContainer> container;
};

// Built on the first call and kept until exit, so the application and container exist before any
// benchmark touches the driver.
Bench& bench() {
    static Bench instance;
    return instance;
}

// CPU time used by the calling thread alone, in seconds; for example, tv_sec 2 with tv_nsec
// 500000000 gives 2.5.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Batches as the simulated platform makes them, over 50 identifiers.
void BM_BatchesThroughTheDispatcher(benchmark::State& state) {
    // Called only so the harness exists before distributor() is used.
    bench();
    sim::SimCanBus source;
    source.identifiers = kIdentifiers;
    std::vector<CommandMsgRef> batches;
    // All 256 batches are built before timing starts, so the loop measures dispatch and parsing,
    // not generation.
    for (int i = 0; i < 256; ++i) {
        const sim::SimMessage bytes = source.nextBatch(std::chrono::steady_clock::now());
        batches.push_back(std::make_shared<const CommandMsg>(byteToCommandMsg(bytes.size(), bytes)));
    }
    Distributor& dispatcher = distributor();
    size_t next = 0;
    for (auto _ : state) {
        dispatcher.receiver(batches[next]);
        // Cycles through the prebuilt batches: after index 255 it wraps back to 0.
        next = (next + 1) % batches.size();
    }
    // Every iteration counts as kCanMaxFramesInBatch frames, and kIsRate divides that total by the
    // elapsed time.
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kCanMaxFramesInBatch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchesThroughTheDispatcher)->Unit(benchmark::kNanosecond);

void BM_UiThreadShareAtTheLinkCeiling(benchmark::State& state) {
    Bench& b = bench();
    usbHid().connectUsb();
    const auto connected = [] { return appRef.read(usbHidProvider).state().status == WorkState::connected; };
    // Each pass runs the event loop for 50 ms, so the connection can complete on this thread while
    // the loop waits.
    for (auto waited = 0ms; !connected() && waited < kSafetyLimit; waited += 50ms)
        Bench::runFor(50ms);
    if (!connected()) {
        state.SkipWithError("the simulated platform did not connect");
        return;
    }
    // Raises the simulated bus to the link's ceiling rate only after the connection is up.
    b.backend->platform().inspect<sim::SimCanBus>([](sim::SimCanBus& can) {
        can.identifiers = kIdentifiers;
        can.framesPerSecond = sim::SimCanBus::kLinkCeilingFramesPerSecond;
    });
    const DeviceCommandSender& send = appRef.read(deviceCommandSenderProvider);
    send("3 3=2");
    send("3 2=4 1");
    // Runs the event loop for 300 ms after the two commands, before the first measured window.
    Bench::runFor(300ms);
    CanModelNotifier& counter = appRef.read(canFramePrdr);
    for (auto _ : state) {
        // The frame counter difference divided by wall time gives the rate; for example, 30000
        // frames in 3.0 s gives 10000 frames_per_s, and 0.6 s of thread CPU gives 20
        // ui_cpu_percent.
        const int64_t before = counter.state().counter;
        const double cpuBefore = threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        Bench::runFor(3s);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = threadCpuSeconds() - cpuBefore;
        state.counters["frames_per_s"] = static_cast<double>(counter.state().counter - before) / wall;
        state.counters["ui_cpu_percent"] = 100.0 * cpu / wall;
    }
    // Sent after measuring, then followed by 100 ms of the event loop so it is delivered before
    // the benchmark returns.
    send("3 2=4 0");
    Bench::runFor(100ms);
}
// A single iteration, so exactly one 3 s window is measured, reported in wall time.
BENCHMARK(BM_UiThreadShareAtTheLinkCeiling)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
