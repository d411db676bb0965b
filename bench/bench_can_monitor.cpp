// The CAN monitor open at 1300 × 800 while the simulated platform streams at
// the link's ceiling across 50 identifiers, through the real link: the UI
// thread's share of one core, the list refreshes per second, and the time
// from a new identifier's first frame in the store to its row in the list.
#include "app/components/state/app_ref.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/pages/can_bus/view/can_monitor.h"
#include "sim/features/can_bus.h"
#include "sim/simulated_backend.h"

#include "bench/bench_application.h"
#include "bench/simulated_link.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

constexpr int kIdentifiers = 50;
constexpr auto kWindow = 3s;

QApplication& application() {
    return bench::benchApplication("bench_can_monitor");
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void runFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_MonitorAtTheLinkCeiling(benchmark::State& state) {
    application();
    auto backend = std::make_shared<sim::SimulatedBackend>();
    state::ProviderContainer container({bench::simulatedLink(backend)});
    appRef.releaseForTests();
    appRef.set(&container);
    usbHid().connectUsb();
    for (int i = 0; i < 100 && container.read(connectionState).state().generalStatus != WorkState::connected;
         ++i)
        runFor(50ms);
    backend->platform().inspect<sim::SimCanBus>([](sim::SimCanBus& can) {
        can.identifiers = kIdentifiers;
        can.framesPerSecond = sim::SimCanBus::kLinkCeilingFramesPerSecond;
    });
    transmitter("3 3=2");
    transmitter("3 2=4 1");

    auto* monitor = new CanMonitor;
    monitor->resize(1300, 800);
    monitor->show();
    runFor(500ms);

    for (auto _ : state) {
        const int64_t readsBefore = monitor->monitor().reads();
        const int64_t framesBefore = container.read(canFramePrdr).state().counter;
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(kWindow);
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["ui_cpu_percent"] = 100.0 * (threadCpuSeconds() - cpuBefore) / seconds;
        state.counters["refreshes_per_s"] =
            static_cast<double>(monitor->monitor().reads() - readsBefore) / seconds;
        state.counters["frames_per_s"] =
            static_cast<double>(container.read(canFramePrdr).state().counter - framesBefore) / seconds;

        // A new identifier: from its first frame in the store to its row.
        const uint32_t fresh = 0x100u + (kIdentifiers + 1) * 0x10u; // sender 51 is a standard one
        QElapsedTimer sinceStored;
        auto storeWatch = container.read(canFramePrdr).listen([&](const CanModel&) {
            if (!sinceStored.isValid() &&
                container.read(canMessageMapProvider).find(CanIdType::standard, fresh))
                sinceStored.start();
        });
        double latencyMs = -1;
        QEventLoop shown;
        auto rowWatch = monitor->monitor().listen([&](const CanMonitorModel&) {
            for (const CanFrame& f : monitor->monitor().visible())
                if (f.id == fresh && f.type == CanIdType::standard && sinceStored.isValid()) {
                    latencyMs = static_cast<double>(sinceStored.nsecsElapsed()) / 1e6;
                    shown.quit();
                }
        });
        backend->platform().inspect<sim::SimCanBus>(
            [](sim::SimCanBus& can) { can.identifiers = kIdentifiers + 3; });
        QTimer::singleShot(5s, &shown, &QEventLoop::quit);
        shown.exec();
        state.counters["new_id_to_row_ms"] = latencyMs;
    }
    transmitter("3 2=4 0");
    delete monitor;
    runFor(100ms);
    usbHid().shutdown();
    appRef.releaseForTests();
}
BENCHMARK(BM_MonitorAtTheLinkCeiling)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
