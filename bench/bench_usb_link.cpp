// The whole USB HID link against the simulated platform: commands per second
// on the round trip (sender, writer thread, platform, reader thread,
// dispatcher), and the UI thread's share of one core while the platform
// pushes 1,000 reports a second.
#include "app/components/state/app_ref.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "bench/simulated_link.h"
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

constexpr auto kSafetyLimit = 10s;

// One application, one container and one connected link for the whole run.
struct Bench {
    Bench() {
        static int argc = 1;
        static char name[] = "bench_usb_link";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        backend = std::make_shared<sim::SimulatedBackend>();
        container = std::make_unique<state::ProviderContainer>(
            std::vector<state::Override>{bench::simulatedLink(backend)});
        appRef.set(container.get());
        usbHid().connectUsb();
        // The answers to the first requests: device information and settings.
        runUntil([] { return hid().succesIn >= 42; });
        if (hid().status != WorkState::connected)
            throw std::runtime_error("the simulated platform did not connect");
    }

    static const InterfaceConnectionModel& hid() { return appRef.read(usbHidProvider).state(); }

    // Runs the event loop until `done` holds after a change of the USB HID
    // figures (or the safety limit passes).
    template <class Done> void runUntil(Done done) {
        if (done())
            return;
        QEventLoop loop;
        auto watch = appRef.read(usbHidProvider).listen([&](const InterfaceConnectionModel&) {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(kSafetyLimit, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<QCoreApplication> app;
    std::shared_ptr<sim::SimulatedBackend> backend;
    std::unique_ptr<state::ProviderContainer> container;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Each iteration sends a batch of routing requests, which the platform
// answers one each, and waits until every answer has been dispatched.
void BM_RoundTripThroughTheLink(benchmark::State& state) {
    Bench& b = bench();
    const int64_t batch = state.range(0);
    for (auto _ : state) {
        const int64_t target = Bench::hid().succesIn + batch;
        for (int64_t i = 0; i < batch; ++i)
            transmitter("0 5");
        b.runUntil([target] { return Bench::hid().succesIn >= target; });
        if (Bench::hid().succesIn < target) {
            state.SkipWithError("answers went missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_RoundTripThroughTheLink)->Arg(1)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 1,000 reports a second: ten level messages (one report each) every 10 ms.
void BM_UiThreadShareAt1000ReportsPerSecond(benchmark::State& state) {
    Bench& b = bench();
    constexpr auto kPeriod = 10ms;
    constexpr int kPerPeriod = 10;
    constexpr auto kMeasured = 3s;
    sim::SimMessage level = sim::simText("4 0 ");
    for (int i = 0; i < 50; ++i)
        level.push_back(static_cast<uint8_t>(i * 5));
    b.backend->platform().startStream("levels", kPeriod,
                                      [level] { return std::vector<sim::SimMessage>(kPerPeriod, level); });
    // Let the stream settle before measuring.
    QEventLoop settle;
    QTimer::singleShot(200ms, &settle, &QEventLoop::quit);
    settle.exec();

    for (auto _ : state) {
        const int64_t before = Bench::hid().succesIn;
        const double cpuBefore = threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(kMeasured, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = threadCpuSeconds() - cpuBefore;
        state.counters["reports_per_s"] = static_cast<double>(Bench::hid().succesIn - before) / wall;
        state.counters["ui_cpu_percent"] = 100.0 * cpu / wall;
    }
    b.backend->platform().stopStream("levels");
}
BENCHMARK(BM_UiThreadShareAt1000ReportsPerSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
