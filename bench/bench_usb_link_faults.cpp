// The USB HID link under the simulated platform's faults: how long a quit
// takes, and whether the platform still hears the disconnect notice, while the
// platform takes no output report or a sender floods it faster than it takes
// reports, memory over a long flood, disconnect/connect rounds with a
// connect at any moment of the stop delay, and single read errors.
// Each benchmark runs once and reports its figures as counters.
#include "app/components/state/app_ref.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "bench/bench_support.h"
#include "bench/simulated_link.h"
#include "sim/features/routing.h"
#include "sim/simulated_backend.h"
#include "tests/support/link_threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace zelvo;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using zelvo::bench::residentMb;
using zelvo::testing::linkThreadCount;

namespace {

constexpr auto kSafetyLimit = 10s;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench_usb_link_faults";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void runFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kSafetyLimit) {
    const auto deadline = Steady::now() + limit;
    while (!condition()) {
        if (Steady::now() >= deadline)
            return false;
        runFor(std::chrono::milliseconds(1));
    }
    return true;
}

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// One container with a connected link on a fresh simulated platform.
struct Rig {
    Rig() {
        application();
        backend = std::make_shared<sim::SimulatedBackend>();
        container = std::make_unique<state::ProviderContainer>(
            std::vector<state::Override>{bench::simulatedLink(backend)});
        appRef.releaseForTests();
        appRef.set(container.get());
        appRef.read(connectionState).copyWith({.autoConnectionHid = false});
        usbHid().connectUsb();
        // The answers to the first requests.
        ok = runUntil([] { return hid().status == WorkState::connected && hid().succesIn >= 42; });
    }
    ~Rig() {
        container.reset();
        appRef.releaseForTests();
    }

    static const InterfaceConnectionModel& hid() { return appRef.read(usbHidProvider).state(); }
    sim::SimulatedPlatform& platform() { return backend->platform(); }

    // The application's quit: the notice, then the link stops and joins.
    double quit() {
        const auto start = Steady::now();
        usbHid().disconnectUsb();
        usbHid().shutdown();
        return msSince(start);
    }

    std::shared_ptr<sim::SimulatedBackend> backend;
    std::unique_ptr<state::ProviderContainer> container;
    bool ok = false;
};

// Quit times over several rounds, the rounds in which the platform got the
// disconnect notice, and the workers left behind.
struct QuitFigures {
    double sum = 0, max = 0;
    int rounds = 0, noticesHeard = 0, threadsLeft = 0;

    void quit(Rig& rig) {
        const double ms = rig.quit();
        sum += ms;
        max = std::max(max, ms);
        ++rounds;
        rig.platform().inspect<sim::SimRouting>(
            [this](sim::SimRouting& routing) { noticesHeard += routing.disconnectNotices > 0 ? 1 : 0; });
        runUntil([] { return linkThreadCount() == 0; }, 1s);
        threadsLeft += linkThreadCount();
    }
    void report(benchmark::State& state) const {
        state.counters["quit_ms_mean"] = rounds ? sum / rounds : 0;
        state.counters["quit_ms_max"] = max;
        state.counters["rounds"] = rounds;
        state.counters["notice_heard"] = noticesHeard;
        state.counters["threads_left"] = threadsLeft;
    }
};

// The platform takes no output report. The quit lands at a different moment
// of the write under way in each round; in the first rounds no write is under
// way, so the notice is the first write of the flush.
void BM_QuitWhileThePlatformTakesNoOutput(benchmark::State& state) {
    constexpr int kRounds = 12;
    QuitFigures figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            Rig rig;
            if (!rig.ok) {
                state.SkipWithError("no connection");
                return;
            }
            rig.platform().stallWrites(true);
            if (round >= 2) {
                const DeviceCommandSender& send = appRef.read(deviceCommandSenderProvider);
                send("1 4");
                runUntil([&rig] { return rig.platform().waitingWrites() == 1; });
                for (int i = 0; i < 20; ++i)
                    send("1 4");
                runFor(std::chrono::milliseconds(40 * (round - 2)));
            }
            figures.quit(rig);
        }
    }
    figures.report(state);
}
BENCHMARK(BM_QuitWhileThePlatformTakesNoOutput)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A sender that posts `perTick` commands every millisecond-ish tick to a
// platform that takes one report every `writeDelay`.
struct Flood {
    Flood(Rig& rig, std::chrono::milliseconds writeDelay, int perTick)
        : send(appRef.read(deviceCommandSenderProvider)), perTick(perTick) {
        rig.platform().setWriteDelay(writeDelay);
    }
    void tick() {
        for (int i = 0; i < perTick; ++i) {
            if (send("1 4") != WorkState::ok)
                ++refused;
            ++sent;
        }
    }
    const DeviceCommandSender& send;
    int perTick;
    int64_t sent = 0, refused = 0;
};

// A sender floods the platform faster than it takes reports, then the
// application quits with the writer's queue full. Arguments: the platform's
// time per report in ms (0: the link's own ceiling), commands per tick,
// rounds.
void BM_QuitWhileAFastSenderFloodsASlowPlatform(benchmark::State& state) {
    const auto writeDelay = std::chrono::milliseconds(state.range(0));
    const int perTick = static_cast<int>(state.range(1));
    const int rounds = static_cast<int>(state.range(2));
    QuitFigures figures;
    int64_t refused = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            Rig rig;
            if (!rig.ok) {
                state.SkipWithError("no connection");
                return;
            }
            Flood flood(rig, writeDelay, perTick);
            const auto until = Steady::now() + 1s + 100ms * round;
            while (Steady::now() < until) {
                flood.tick();
                runFor(1ms);
            }
            refused += flood.refused;
            figures.quit(rig);
        }
    }
    figures.report(state);
    state.counters["refused_per_round"] = static_cast<double>(refused) / rounds;
}
BENCHMARK(BM_QuitWhileAFastSenderFloodsASlowPlatform)
    ->ArgNames({"write_ms", "per_tick", "rounds"})
    ->Args({20, 5, 8})
    ->Args({0, 8, 20})
    ->Args({0, 2, 8})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Resident memory over a long flood of a slow platform (seconds as the argument).
void BM_MemoryOverAFlood(benchmark::State& state) {
    const auto length = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        Rig rig;
        if (!rig.ok) {
            state.SkipWithError("no connection");
            return;
        }
        Flood flood(rig, 5ms, 5);
        const auto start = Steady::now();
        double atTenSeconds = 0;
        const double atStart = residentMb();
        while (Steady::now() - start < length) {
            flood.tick();
            runFor(1ms);
            if (atTenSeconds == 0 && Steady::now() - start >= 10s)
                atTenSeconds = residentMb();
        }
        state.counters["rss_mb_start"] = atStart;
        state.counters["rss_mb_10s"] = atTenSeconds;
        state.counters["rss_mb_end"] = residentMb();
        state.counters["sent"] = static_cast<double>(flood.sent);
        state.counters["refused"] = static_cast<double>(flood.refused);
        state.counters["quit_ms"] = rig.quit();
    }
}
BENCHMARK(BM_MemoryOverAFlood)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Disconnect, then connect again after a delay spread over the stop delay and
// beyond; auto-connect is off, so the link stays up only if the connect won.
void BM_DisconnectConnectRounds(benchmark::State& state) {
    constexpr int kRounds = 40;
    constexpr auto kSpread = kStopDelay + 400ms;
    constexpr auto kSettle = 600ms;
    int up = 0;
    for (auto _ : state) {
        Rig rig;
        if (!rig.ok) {
            state.SkipWithError("no connection");
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            usbHid().disconnectUsb();
            runFor(kSpread * round / kRounds);
            usbHid().connectUsb();
            // Past any stop the round's disconnect could still cause.
            runFor(kStopDelay + kSettle);
            runUntil([] { return Rig::hid().status == WorkState::connected; }, 3s);
            if (Rig::hid().status == WorkState::connected)
                ++up;
        }
        rig.quit();
    }
    state.counters["rounds"] = kRounds;
    state.counters["rounds_up"] = up;
}
BENCHMARK(BM_DisconnectConnectRounds)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// One read error of each kind; the link is up 500 ms later and the error counted.
void BM_SingleReadErrors(benchmark::State& state) {
    const std::vector<std::function<void(sim::SimulatedPlatform&)>> faults = {
        [](sim::SimulatedPlatform& p) { p.failReads(UsbError::io, 1); },
        [](sim::SimulatedPlatform& p) { p.failReads(UsbError::pipe, 1); },
        [](sim::SimulatedPlatform& p) {
            p.injectInputReport(std::vector<uint8_t>(kHidReadLength + 5, kHidInputReportId));
        },
    };
    int up = 0, counted = 0;
    for (auto _ : state) {
        for (const auto& fault : faults) {
            Rig rig;
            if (!rig.ok) {
                state.SkipWithError("no connection");
                return;
            }
            const int64_t errors = Rig::hid().errorIn;
            fault(rig.platform());
            runFor(500ms);
            up += Rig::hid().status == WorkState::connected ? 1 : 0;
            counted += Rig::hid().errorIn == errors + 1 ? 1 : 0;
            rig.quit();
        }
    }
    state.counters["faults"] = static_cast<double>(faults.size());
    state.counters["link_up"] = up;
    state.counters["counted"] = counted;
}
BENCHMARK(BM_SingleReadErrors)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
