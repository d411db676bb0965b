// Filter responses of all 14 outputs, each with 15 active bands and both
// crossovers at 24 dB/oct, recomputed from new records: the preview's shared
// axis form against evaluating each section's response naively per point,
// measured in the same run. And one edit through the write queue's `apply`
// up to its first write: the UI thread's cost per edit.
#include "app/components/clock/ui_clock.h"
#include "app/driver/connection_state.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/filter_preview_model.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace zelvo;
using Clock = std::chrono::steady_clock;

constexpr int kOutputs = 14;

// The shift moves every band's second value, so each round yields new records. For example, on
// output 0 with b = 2, the first value is 30 · 9 = 270; the five types repeat every five bands.
PreviewChannelRef busyChannel(int output, double shift) {
    std::vector<PreviewBandRef> bands;
    const DspFilterType types[] = {DspFilterType::peak, DspFilterType::lowShelf, DspFilterType::highShelf,
                                   DspFilterType::peak, DspFilterType::bandStop};
    for (int b = 0; b < 15; ++b)
        bands.push_back(std::make_shared<const PreviewBand>(PreviewBand{
            30.0 * (b + 1) * (b + 1) + output, 3.0 + shift - b * 0.4, 1.0 + b * 0.1, types[b % 5], true}));
    // Both crossovers are enabled at 24, the high-pass corner rising and the low-pass corner
    // falling with the output index.
    auto crossover = [](double f, DspFilterType type) {
        return std::make_shared<const PreviewCrossover>(PreviewCrossover{f, 24, type, 0.71, 4, true});
    };
    return std::make_shared<const PreviewChannel>(
        bands, crossover(60 + output, DspFilterType::linkwitzRileyHighPass),
        crossover(9000 - output, DspFilterType::linkwitzRileyLowPass));
}

// Each section's response evaluated on its own at every point, with its own
// trigonometry and logarithm.
double naiveResponses(const std::vector<PreviewChannelRef>& channels) {
    // Summing every point keeps the work observable, so it is not optimized away.
    double sum = 0;
    for (const auto& channel : channels) {
        const auto& filters = channel->filters();
        for (int i = 0; i < kPreviewPoints; ++i) {
            // Maps i evenly onto 0 to 1: i = 0 gives 0, and i = kPreviewPoints - 1 gives 1.
            const double f = previewFrequency(static_cast<double>(i) / (kPreviewPoints - 1));
            // Each point starts from the channel gain and adds every section's own logResult.
            double db = channel->gain();
            for (const auto& filter : filters)
                db += filter.logResult(f);
            sum += db;
        }
    }
    return sum;
}

void BM_FilterResponses(benchmark::State& state) {
    double shift = 0;
    double fastSeconds = 0, naiveSeconds = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        shift += 0.01; // new records every round: nothing is cached
        // Two independently built sets with equal values, so neither path can reuse results the
        // other computed.
        std::vector<PreviewChannelRef> fast, naive;
        for (int o = 0; o < kOutputs; ++o) {
            fast.push_back(busyChannel(o, shift));
            naive.push_back(busyChannel(o, shift));
        }
        auto t0 = Clock::now();
        double sum = 0;
        // Reading one point forces the whole response; index 360 requires kPreviewPoints above
        // 360.
        for (const auto& channel : fast)
            sum += channel->response()[360];
        auto t1 = Clock::now();
        // Builds the sections ahead of evaluation, and that time (t2 - t1) is charged to the naive
        // path.
        for (const auto& channel : naive)
            channel->filters();
        auto t2 = Clock::now();
        sum += naiveResponses(naive);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(sum);
        fastSeconds += std::chrono::duration<double>(t1 - t0).count();
        naiveSeconds +=
            std::chrono::duration<double>(t3 - t2).count() + std::chrono::duration<double>(t2 - t1).count();
        // Manual time: only the fast path becomes the reported iteration time, while the naive
        // path appears only in the counters.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++rounds;
    }
    state.counters["fast_ms_all_14"] = 1e3 * fastSeconds / rounds;
    state.counters["naive_ms_all_14"] = 1e3 * naiveSeconds / rounds;
    // The ratio of totals; for example, 6 ms naive against 0.5 ms fast gives 12.
    state.counters["speedup"] = naiveSeconds / fastSeconds;
}
BENCHMARK(BM_FilterResponses)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ApplyToFirstWrite(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_filter_response";
    static char* argv[] = {name, nullptr};
    // Static, so a single application outlives every run of this benchmark.
    static QCoreApplication app(argc, argv);

    // With a manual clock, delayed writes fire only when the loop advances it, never on real time.
    auto manual = std::make_shared<clock::ManualClock>();
    int64_t writes = 0;
    // The sender only counts writes and reports ok, so no device is needed.
    state::ProviderContainer container({
        state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, manual),
        state::overrideWithValue(
            deviceCommandSenderProvider,
            std::make_shared<DeviceCommandSender>([&writes](std::span<const uint8_t>, const SendRecord&) {
                ++writes;
                return WorkState::ok;
            })),
    });
    container.read(analogOutputCountProvider).report(12);
    container.read(connectionState).copyWith({.generalStatus = WorkState::connected});
    auto& outputs = container.read(audioOutPdr);
    for (const char* text : {"4 44 255 2", "4 44 255 0"})
        outputs.receiveMetadata(stringToCommandMsg(text));
    auto& platform = container.read(audioFiltersPlatformProvider);
    // Cancelled here and after every edit, so each iteration starts from the same pending state.
    platform.cancel();

    double gain = 0;
    for (auto _ : state) {
        // The gain climbs in 0.5 steps up to 10.5, then wraps to 0, so every edit differs from the
        // one before.
        gain = gain > 10 ? 0 : gain + 0.5;
        // Rebuilds the edit from output 2's current state each round, changing only band 6.
        const auto current = platformFilterChannel(container.read(soundEqProvider[2]).state());
        auto bands = current->bands();
        bands[6] = bands[6]->copyWith({.gain = gain});
        const auto edited = current->copyWith({.bands = bands});
        const int64_t before = writes;
        platform.apply(2, *edited);
        // Advancing by exactly the first-write delay must produce exactly one write; otherwise the
        // run is marked as an error.
        manual->advance(AudioFiltersPlatform::kFirstWriteDelay);
        if (writes != before + 1)
            state.SkipWithError("the edit did not reach its first write");
        // Timing pauses around the cancel, so each measurement covers only the edit and its first
        // write.
        state.PauseTiming();
        platform.cancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyToFirstWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
