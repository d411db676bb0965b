// Reading the largest catalog a firmware server may send (2 MiB), filled with
// as many short entries as fit, on the UI thread where the update screens
// read it: the newer model's reader with all its rules (each version once,
// every address parsed, newest first), the older line's, and the JSON parse
// they share on the most values a catalog can hold.
#include "app/engine/file_channels.h"
#include "app/firmware/catalog_json.h"
#include "app/firmware/firmware_model.h"
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace zelvo;

namespace {

// A catalog of `device` whose entries `entry(i)` gives, as many as fit in the
// catalog limit.
template <class Entry> std::string largestCatalog(const char* device, const Entry& entry, size_t& count) {
    std::string text = R"({"Type":"PLATFORM","Device":")";
    text.append(device).append(R"(","Release":"Stable","FrimwareList":[)");
    const std::string tail = "]}";
    for (count = 0;; ++count) {
        const std::string next = (count ? "," : "") + entry(count);
        if (text.size() + next.size() + tail.size() > engine::kFirmwareCatalogLimit)
            break;
        text += next;
    }
    return text + tail;
}

void BM_ReadLargestQ40Catalog(benchmark::State& state) {
    size_t entries = 0;
    // Distinct versions counting down, so that sorting has work too.
    const std::string text = largestCatalog(
        "Zelvo-Q40",
        [](size_t i) {
            const std::string version = std::to_string(100'000 - i) + ".000";
            return R"({"Version":")" + version + R"(","Size":"800","Crc32":"0","Url":"https://f.example/)" +
                   version + R"(.zfw"})";
        },
        entries);
    for (auto _ : state) {
        FirmwareResult<FirmwareModel> model = Q40FirmwareRepository::parseCatalog(text);
        if (!model.ok() || model.value().frimwareList.size() != entries)
            state.SkipWithError("the catalog was refused");
        benchmark::DoNotOptimize(model);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLargestQ40Catalog)->Unit(benchmark::kMillisecond);

void BM_ReadLargestOlderCatalog(benchmark::State& state) {
    size_t entries = 0;
    const std::string text = largestCatalog(
        "Zelvo-r",
        [](size_t i) {
            const std::string version = std::to_string(i);
            return R"({"Version":")" + version +
                   R"(","Date":"","Crc32":"0","Size":"1","Name":"","Url":"https://f.example/)" + version +
                   R"(.zfw","Description":""})";
        },
        entries);
    for (auto _ : state)
        benchmark::DoNotOptimize(FirmwareModel::fromJson(text));
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLargestOlderCatalog)->Unit(benchmark::kMillisecond);

// The most values a catalog of 2 MiB can hold: empty entries. Any reader
// parses all of them before it looks at the first.
void BM_ParseCatalogOfEmptyEntries(benchmark::State& state) {
    size_t entries = 0;
    const std::string text = largestCatalog(
        "Zelvo-Q40", [](size_t) { return std::string("{}"); }, entries);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseCatalogJson(text));
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseCatalogOfEmptyEntries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
