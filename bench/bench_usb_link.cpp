// The whole USB HID link against the simulated platform: commands per second
// on the round trip (sender, writer thread, platform, reader thread,
// dispatcher), one at a time and 64 in flight, and the UI thread's share of
// one core while the platform pushes 1,000 reports a second. The round trip
// runs twice: on a platform without the link's ceiling, which leaves the
// tool's own cost, and at the ceiling of 1,000 reports a second each way,
// where ceiling_ratio is the round trips a second over that ceiling. The
// largest update package of the newer model goes up in 49-byte chunks, one
// exchange each; its ceiling_ratio is the exchanges a second over the same
// ceiling.
#include "app/components/state/app_ref.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/top_bar/update/backend/q40_update_client.h"
#include "bench/bench_support.h"
#include "bench/simulated_link.h"
#include "sim/firmware_server/demo_programs.h"
#include "sim/firmware_server/stand_in_eeprom.h"
#include "sim/simulated_backend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

constexpr auto kSafetyLimit = 10s;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench_usb_link";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: see bench_application.h.
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// One container and one connected link at a time, on a platform with the
// link's ceiling or without it.
struct Bench {
    explicit Bench(int reportsPerSecond) : ceiling(reportsPerSecond) {
        application();
        sim::SimulatedBackendOptions options;
        options.platforms.front().reportsPerSecond = reportsPerSecond;
        backend = std::make_shared<sim::SimulatedBackend>(options);
        container = std::make_unique<state::ProviderContainer>(
            std::vector<state::Override>{bench::simulatedLink(backend)});
        appRef.set(container.get());
        usbHid().connectUsb();
        // The answers to the first requests: device information and settings.
        runUntil([] { return hid().succesIn >= 42; });
        if (hid().status != WorkState::connected)
            throw std::runtime_error("the simulated platform did not connect");
    }
    ~Bench() {
        usbHid().shutdown();
        appRef.releaseForTests();
        container.reset();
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

    int ceiling;
    std::shared_ptr<sim::SimulatedBackend> backend;
    std::unique_ptr<state::ProviderContainer> container;
};

std::unique_ptr<Bench>& current() {
    static std::unique_ptr<Bench> instance;
    return instance;
}

Bench& bench(int reportsPerSecond = sim::kSimReportsPerSecond) {
    std::unique_ptr<Bench>& instance = current();
    if (!instance || instance->ceiling != reportsPerSecond) {
        instance.reset();
        instance = std::make_unique<Bench>(reportsPerSecond);
    }
    return *instance;
}

// Each iteration sends a batch of routing requests, which the platform
// answers one each, and waits until every answer has been dispatched.
void BM_RoundTripThroughTheLink(benchmark::State& state) {
    bench::noteMachineState(state);
    Bench& b = bench(static_cast<int>(state.range(1)));
    const int64_t batch = state.range(0);
    const DeviceCommandSender& send = appRef.read(deviceCommandSenderProvider);
    for (auto _ : state) {
        const int64_t target = Bench::hid().succesIn + batch;
        for (int64_t i = 0; i < batch; ++i)
            send("0 5");
        b.runUntil([target] { return Bench::hid().succesIn >= target; });
        if (Bench::hid().succesIn < target) {
            state.SkipWithError("answers went missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    if (b.ceiling > 0)
        state.counters["ceiling_ratio"] = benchmark::Counter(
            static_cast<double>(state.iterations() * batch) / b.ceiling, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundTripThroughTheLink)
    ->ArgsProduct({{1, 64}, {0, sim::kSimReportsPerSecond}})
    ->ArgNames({"inFlight", "ceiling"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// 1,000 reports a second: ten level messages (one report each) every 10 ms.
void BM_UiThreadShareAt1000ReportsPerSecond(benchmark::State& state) {
    bench::noteMachineState(state);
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
        const double cpuBefore = bench::threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(kMeasured, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = bench::threadCpuSeconds() - cpuBefore;
        state.counters["reports_per_s"] = static_cast<double>(Bench::hid().succesIn - before) / wall;
        state.counters["ui_cpu_percent"] = 100.0 * cpu / wall;
    }
    b.backend->platform().stopStream("levels");
}
BENCHMARK(BM_UiThreadShareAt1000ReportsPerSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The largest package the platform's update bank takes: the longest program
// beside a DSP image (the simulated platform's stand-in).
Q40FirmwarePackage largestQ40Package() {
    const Q40EepromImage image = sim::standInEepromImage();
    const size_t eeprom = Q40FirmwarePackage::_pack(image.image).size();
    size_t program = std::min(kQ40MaxProgramSize, kQ40UpdateBankSize - kQ40HeaderSize - eeprom);
    program -= program % 4;
    return Q40FirmwarePackage::fromBin(sim::q40DemoProgram(program, 6100),
                                       [&image] { return std::optional<Q40EepromImage>(image); });
}

// One upload from its status check to the commit's answer. The platform
// restarts into the new program then, so each run has a link of its own.
void BM_LargestQ40Upload(benchmark::State& state) {
    bench::noteMachineState(state);
    const Q40FirmwarePackage package = largestQ40Package();
    const size_t chunks = (package.bytes().size() + kQ40MaxPayload - 1) / kQ40MaxPayload;
    // Status, begin, the chunks, finish and commit.
    const auto exchanges = static_cast<double>(chunks + 4);
    current().reset();
    for (auto _ : state) {
        auto b = std::make_unique<Bench>(sim::kSimReportsPerSecond);
        const auto client = appRef.read(q40ClientFactoryProvider)();
        std::optional<FirmwareOutcome> outcome;
        QEventLoop loop;
        const auto start = std::chrono::steady_clock::now();
        client->upload(
            package, [](double) {}, [] {},
            [&](const FirmwareOutcome& result) {
                outcome = result;
                loop.quit();
            });
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!outcome || *outcome) {
            state.SkipWithError(outcome ? (*outcome)->message().c_str() : "the upload did not end");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["ceiling_ratio"] = exchanges / seconds / sim::kSimReportsPerSecond;
        state.counters["package_bytes"] = static_cast<double>(package.bytes().size());
    }
}
BENCHMARK(BM_LargestQ40Upload)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The link goes while the application still stands.
    current().reset();
    benchmark::Shutdown();
    return 0;
}
