// One paint of the band scan chart per arriving point: the widest scan (411
// channels at 50 kHz), its maxima and a selection, painted into a chart of
// the wide scanner screen, half measured and fully measured.
#include "app/pages/fm_radio/view/fm_scan_chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelvo;

FmScanData widestScan(int measured) {
    constexpr int kChannels = 411;
    auto points = std::make_shared<std::vector<std::optional<FmScanPoint>>>(kChannels);
    auto maxima = std::make_shared<std::vector<std::optional<int>>>(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        const int rssi =
            12 + static_cast<int>(30 * std::fabs(std::sin(i * 0.07)) * std::fabs(std::cos(i * 0.013)));
        (*maxima)[static_cast<size_t>(i)] = rssi + 3;
        if (i < measured)
            (*points)[static_cast<size_t>(i)] = FmScanPoint{8750 + 5 * i, rssi, rssi / 2, 10, 0, 1};
    }
    FmScanData data;
    data.first = 8750;
    data.last = 10800;
    data.step = 5;
    data.total = kChannels;
    data.count = measured;
    data.points = points;
    data.maxima = maxima;
    return data;
}

void BM_ChartPaint(benchmark::State& state) {
    const FmScanData data = widestScan(static_cast<int>(state.range(0)));
    QImage image(1000, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintFmScanChart(painter, QSizeF(image.size()), kDarkPalette, data, 200, QString());
    }
}
BENCHMARK(BM_ChartPaint)->Arg(205)->Arg(411)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
