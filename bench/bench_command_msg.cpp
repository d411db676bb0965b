// Parsing of received messages: a realistic mix of 8- to 64-byte replies.
#include "app/driver/command_msg.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<uint8_t>> replyMix() {
    const std::vector<std::string> texts = {
        "4 3 0 45",                                                       // volume
        "4 5 3 1 2 1000 0.70 3.50",                                       // filter band
        "1 2 14 1",                                                       // setting
        "7 3 10370 1",                                                    // tuner frequency
        "0 3 9 1 2 3 4 5 6 7 8",                                          // device information
        "4 44 255 0 1 2 3 4 5 6 7 8 9 10 11 12 13",                       // groups
        "1 11 2026 12 14 13 42 57",                                       // clock
        "4 17 3 Фронт левый ВЧ",                                          // channel name
        "6 2 1 0 12 3 1 0 0 1",                                           // external control
        "7 9 1 RADIO 1 STATION TEXT OF THE RDS GROUP 2A 64 BYTES LONG..", // RDS
    };
    std::vector<std::vector<uint8_t>> mix;
    for (const auto& t : texts)
        mix.emplace_back(t.begin(), t.end());
    // A CAN frame: text head and raw bytes.
    std::vector<uint8_t> can = {'3', ' ', '0', ' ', '0', ' ', 0x01, 0x23, 0x80, 0xFF, 0x00, 0x10, 0x20, 0x30};
    mix.push_back(can);
    return mix;
}

void BM_byteToCommandMsg(benchmark::State& state) {
    const auto mix = replyMix();
    size_t i = 0;
    for (auto _ : state) {
        const auto& bytes = mix[i++ % mix.size()];
        auto msg = zelvo::byteToCommandMsg(bytes.size(), bytes, zelvo::ExchangeInterface::usbHid);
        benchmark::DoNotOptimize(msg);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("messages");
}
BENCHMARK(BM_byteToCommandMsg);

} // namespace

BENCHMARK_MAIN();
