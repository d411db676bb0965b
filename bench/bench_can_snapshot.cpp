// Writing and reading a CAN snapshot of 4,096 frames, the most a file holds.
#include "app/pages/can_bus/backend/can_snapshot.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace zelvo;

namespace {

// Uses a fixed seed of 3, so every run encodes the same random data bytes. Even i gives a standard
// identifier and odd i an extended one, with i/2 as the identifier, so frames 0 and 1 share 0. The
// last field rises by 1017 µs per frame.
CanSnapshot fullSnapshot() {
    std::mt19937 random(3);
    std::vector<CanFrame> frames;
    for (uint32_t i = 0; i < kCanSnapshotMaxFrames; ++i) {
        std::vector<uint8_t> data(8);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(random());
        frames.push_back(CanFrame{i % 2 ? CanIdType::extended : CanIdType::standard, i / 2, 8,
                                  CanMicroseconds{static_cast<int64_t>(random() % 1000000)},
                                  static_cast<int64_t>(random() % 100000), data,
                                  CanTimePoint{CanMicroseconds{1709636829250017 + i * 1017}}});
    }
    return CanSnapshot(frames);
}

void BM_Encode4096Frames(benchmark::State& state) {
    // The snapshot is built once outside the loop, so only encode is timed.
    const CanSnapshot snapshot = fullSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot.encode());
}
BENCHMARK(BM_Encode4096Frames)->Unit(benchmark::kMillisecond);

void BM_Decode4096Frames(benchmark::State& state) {
    // Encodes once up front; the bytes counter records the length of the text that each iteration
    // decodes.
    const std::string text = fullSnapshot().encode();
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(CanSnapshot::decode(text));
}
BENCHMARK(BM_Decode4096Frames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
