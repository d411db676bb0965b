// Building an older-line update file from the largest program the flash takes
// (1 MiB less the bootloader's 32 KiB): filling, the CRCs, the header and the
// AES-256-CBC body.
#include "app/components/preferences/preferences_store.h"
#include "app/firmware/firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace zelvo;

namespace {

FirmwarePackageRequest largestRequest() {
    std::mt19937 random(7);
    // Sector 2 to the end of the flash; a partial last block is filled.
    std::vector<uint8_t> bin(kFirmwareSectorOffsets[12] - kFirmwareSectorOffsets[2] - 100);
    for (uint8_t& b : bin)
        b = static_cast<uint8_t>(random());
    FirmwarePackageOptions options;
    options.revision = "r2";
    options.version = "1.000";
    options.date = "05.03.2027 09:07:02";
    options.address = 0x08008000;
    options.firstSector = 2;
    options.sectorCount = 10;
    return firmwarePackageRequest(std::move(bin), options, MemoryPreferencesStore());
}

void BM_BuildLargestUpdateFile(benchmark::State& state) {
    const FirmwarePackageRequest request = largestRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildFirmwarePackage(request));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(request.bin.size()));
}
BENCHMARK(BM_BuildLargestUpdateFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
