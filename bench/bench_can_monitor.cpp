// The CAN monitor open at 1300 × 800 while the simulated platform streams at
// the link's ceiling across 50 identifiers, through the real link.
// - BM_MonitorAtTheLinkCeiling: the UI thread's share of one core, the list
//   refreshes per second, and the time from a new identifier's first frame in
//   the store to its row in the list.
// - BM_MonitorSoak: the same load for ZELVO_CAN_SOAK_SECONDS (600 by default):
//   resident memory at the start, after the first minute and at the end, and
//   the UI thread's share of one core over the whole run. Run it alone with
//   --benchmark_filter=Soak.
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
#include "bench/bench_support.h"
#include "bench/simulated_link.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

using bench::residentMb;
using bench::runFor;
using bench::threadCpuSeconds;

constexpr int kIdentifiers = 50;
constexpr auto kWindow = 3s;
constexpr int kDefaultSoakSeconds = 600;
constexpr auto kSoakFirstMinute = 60s;
constexpr auto kSoakStep = 1s;

QApplication& application() {
    return bench::benchApplication("bench_can_monitor");
}

// A connected link to a simulated platform streaming at the ceiling, and the
// monitor shown at 1300 × 800.
struct MonitorAtTheCeiling {
    MonitorAtTheCeiling()
        : backend((application(), std::make_shared<sim::SimulatedBackend>())),
          container({bench::simulatedLink(backend)}) {
        appRef.releaseForTests();
        appRef.set(&container);
        usbHid().connectUsb();
        for (int i = 0;
             i < 100 && container.read(connectionState).state().generalStatus != WorkState::connected; ++i)
            runFor(50ms);
        backend->platform().inspect<sim::SimCanBus>([](sim::SimCanBus& can) {
            can.identifiers = kIdentifiers;
            can.framesPerSecond = sim::SimCanBus::kLinkCeilingFramesPerSecond;
        });
        const DeviceCommandSender& send = container.read(deviceCommandSenderProvider);
        send("3 3=2");
        send("3 2=4 1");
        monitor = new CanMonitor;
        monitor->resize(1300, 800);
        monitor->show();
        runFor(500ms);
    }
    ~MonitorAtTheCeiling() {
        container.read(deviceCommandSenderProvider)("3 2=4 0");
        delete monitor;
        runFor(100ms);
        usbHid().shutdown();
        appRef.releaseForTests();
    }
    int64_t framesStored() { return container.read(canFramePrdr).state().counter; }

    std::shared_ptr<sim::SimulatedBackend> backend;
    state::ProviderContainer container;
    CanMonitor* monitor = nullptr;
};

void BM_MonitorAtTheLinkCeiling(benchmark::State& state) {
    MonitorAtTheCeiling rig;
    CanMonitor* monitor = rig.monitor;
    state::ProviderContainer& container = rig.container;
    for (auto _ : state) {
        const int64_t readsBefore = monitor->monitor().reads();
        const int64_t framesBefore = rig.framesStored();
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(kWindow);
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["ui_cpu_percent"] = 100.0 * (threadCpuSeconds() - cpuBefore) / seconds;
        state.counters["refreshes_per_s"] =
            static_cast<double>(monitor->monitor().reads() - readsBefore) / seconds;
        state.counters["frames_per_s"] = static_cast<double>(rig.framesStored() - framesBefore) / seconds;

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
        rig.backend->platform().inspect<sim::SimCanBus>(
            [](sim::SimCanBus& can) { can.identifiers = kIdentifiers + 3; });
        QTimer::singleShot(5s, &shown, &QEventLoop::quit);
        shown.exec();
        state.counters["new_id_to_row_ms"] = latencyMs;
    }
}
BENCHMARK(BM_MonitorAtTheLinkCeiling)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MonitorSoak(benchmark::State& state) {
    const int seconds = qEnvironmentVariableIsSet("ZELVO_CAN_SOAK_SECONDS")
                            ? qEnvironmentVariableIntValue("ZELVO_CAN_SOAK_SECONDS")
                            : kDefaultSoakSeconds;
    MonitorAtTheCeiling rig;
    for (auto _ : state) {
        const double atStart = residentMb();
        double afterFirstMinute = 0;
        double highest = atStart;
        const int64_t framesBefore = rig.framesStored();
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < seconds * 1000LL) {
            runFor(kSoakStep);
            highest = std::max(highest, residentMb());
            if (afterFirstMinute == 0 &&
                wall.elapsed() >= std::chrono::milliseconds(kSoakFirstMinute).count())
                afterFirstMinute = residentMb();
        }
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["rss_mb_start"] = atStart;
        state.counters["rss_mb_1min"] = afterFirstMinute;
        state.counters["rss_mb_end"] = residentMb();
        state.counters["rss_mb_highest"] = highest;
        state.counters["ui_cpu_percent"] = 100.0 * (threadCpuSeconds() - cpuBefore) / elapsed;
        state.counters["frames_per_s"] = static_cast<double>(rig.framesStored() - framesBefore) / elapsed;
    }
}
BENCHMARK(BM_MonitorSoak)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
