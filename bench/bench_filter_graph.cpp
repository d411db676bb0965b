// The response graph of the channel filter page at 1300 x 800 with all 14
// curves, as the graph control shows it: its picture, then that picture drawn
// into the window. A cold paint (no layer kept: the first picture a user
// sees) and one drag step of a band node as the page runs it (the gesture's
// move, the new record, its response, the repaint over the kept backdrop).
// Both must stay well inside one 60 Hz frame (16.7 ms). CPU time is the whole
// process's, so work handed to other threads counts.
//
// The cold paint runs twice: with buffers the process never touched (as on
// opening the page: the system maps the pages of the two layers on first
// touch, which costs far more on some virtual machines than the painting),
// and with the freed memory kept by the allocator, which leaves the painting.
#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"
#include "app/pages/audio/view/filter_editor/filter_response_layers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <variant>

namespace {

using namespace zelvo;

constexpr QSize kSize(1300, 800);
constexpr int kActive = 0;
constexpr int kDraggedBand = 5;

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "bench_filter_graph";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
    return instance;
}

std::vector<PreviewChannelRef> demoPreviews() {
    std::vector<PreviewChannelRef> previews;
    for (int o = 0; o < kPreviewOutputs; ++o) {
        previews.push_back(PreviewChannel::demo(o));
        previews.back()->response();
    }
    return previews;
}

OutputSet everyOutput() {
    OutputSet all;
    for (int o = 0; o < kPreviewOutputs; ++o)
        all.push_back(o);
    return all;
}

FilterResponsePainter graphOf(const std::vector<PreviewChannelRef>& previews, int selectedBand, bool light) {
    return FilterResponsePainter(previews, everyOutput(), {}, kActive, selectedBand, AppPalette(light),
                                 "DejaVu Sans");
}

// What the graph control's paint event does: the picture into the window.
void show(FilterResponseLayers& layers, const FilterResponsePainter& graph, QImage& window) {
    QPainter p(&window);
    p.drawImage(0, 0, layers.picture(graph, kSize, 1.0));
}

// Whether the allocator hands out fresh pages for every picture-sized block
// (mapped anew and returned on release) or keeps freed memory for the next.
void useFreshMemory(bool fresh) {
    constexpr int kSmallBlocks = 128 << 10;
    constexpr int kEveryBlock = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, fresh ? kSmallBlocks : kEveryBlock);
    mallopt(M_TRIM_THRESHOLD, fresh ? kSmallBlocks : kEveryBlock);
}

void BM_ColdPaintFourteenCurves(benchmark::State& state) {
    app();
    useFreshMemory(state.range(0) == 1);
    const auto previews = demoPreviews();
    QImage window(kSize, QImage::Format_ARGB32_Premultiplied);
    const FilterResponsePainter graph = graphOf(previews, kDraggedBand, state.range(1) == 1);
    for (auto _ : state) {
        FilterResponseLayers layers;
        show(layers, graph, window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_ColdPaintFourteenCurves)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"freshMemory", "light"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_BandDragStep(benchmark::State& state) {
    app();
    const bool light = state.range(0) == 1;
    auto previews = demoPreviews();
    QImage window(kSize, QImage::Format_ARGB32_Premultiplied);
    FilterResponseLayers layers;
    show(layers, graphOf(previews, kDraggedBand, light), window);
    FilterGraphGestures gestures;
    const QPointF start =
        FilterResponsePainter::nodePosition(*previews[kActive], kDraggedBand, QSizeF(kSize));
    gestures.pointerDown(previews[kActive].get(), start, QSizeF(kSize));
    double dy = 0;
    for (auto _ : state) {
        dy = dy < -300 ? 0 : dy - 3;
        const auto move = std::get<FilterGraphGestures::BandMove>(
            gestures.dragUpdate(start + QPointF(-dy / 2, dy), QSizeF(kSize)));
        auto bands = previews[kActive]->bands();
        bands[move.band] = bands[move.band]->copyWith({.frequency = move.frequency, .gain = move.gain});
        previews[kActive] = previews[kActive]->copyWith({.bands = bands});
        show(layers, graphOf(previews, move.band, light), window);
        benchmark::DoNotOptimize(window.constBits());
    }
    if (layers.backdropPaintCount() != 1)
        state.SkipWithError("the drag repainted the backdrop");
}
BENCHMARK(BM_BandDragStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("light")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
