// The response graph of the channel filter page at 1300 x 800 with all 14
// curves, as the graph control shows it: its picture, then that picture drawn
// into the window. A cold paint (no layer kept: the first picture a user
// sees) and one drag step of a band node as the page runs it (the gesture's
// move, the new record, its response, the repaint over the kept backdrop).
// Both must stay well inside one 60 Hz frame (16.7 ms). The widget's drag
// step runs the same through the graph control itself: a mouse move, the
// page's rebuild with the new record, and a synchronous repaint of the window. CPU time is the whole
// process's, so work handed to other threads counts.
//
// The cold paint runs twice: with buffers the process never touched (as on
// opening the page: the system maps the pages of the two layers on first
// touch, which costs far more on some virtual machines than the painting),
// and with the freed memory kept by the allocator, which leaves the painting.
#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"
#include "app/pages/audio/view/filter_editor/filter_response_layers.h"
#include "bench/bench_application.h"
#include "bench/bench_support.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <variant>

namespace {

using namespace zelvo;

constexpr QSize kSize(1300, 800);
constexpr int kActive = 0;
constexpr int kDraggedBand = 5;

QApplication& app() {
    return bench::benchApplication("bench_filter_graph");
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
    bench::noteMachineState(state);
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

void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void BM_WidgetBandDragStep(benchmark::State& state) {
    app();
    auto previews = demoPreviews();
    FilterResponseGraph graph;
    FilterResponseGraph::Params params{.previews = previews,
                                       .visible = everyOutput(),
                                       .activeOutput = kActive,
                                       .selectedBand = kDraggedBand};
    // What the page does with a band drag: a new record, and the graph
    // rebuilt with it.
    params.onBandDragged = [&](int band, double frequency, double gain) {
        auto bands = params.previews[kActive]->bands();
        bands[band] = bands[band]->copyWith({.frequency = frequency, .gain = gain});
        params.previews[kActive] = params.previews[kActive]->copyWith({.bands = bands});
        graph.setParams(params);
    };
    graph.setParams(params);
    graph.resize(kSize);
    graph.show();
    if (!bench::runUntil([&] { return graph.windowHandle() && graph.windowHandle()->isExposed(); },
                         std::chrono::seconds(5))) {
        state.SkipWithError("the window was not shown");
        return;
    }
    graph.repaint();
    const QPointF start =
        FilterResponsePainter::nodePosition(*previews[kActive], kDraggedBand, QSizeF(kSize));
    sendMouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const int painted = graph.paintCount();
    double dy = 0;
    for (auto _ : state) {
        dy = dy < -300 ? -3 : dy - 3;
        sendMouse(graph, QEvent::MouseMove, start + QPointF(-dy / 2, dy), Qt::NoButton, Qt::LeftButton);
        graph.repaint();
    }
    if (graph.paintCount() - painted != static_cast<int>(state.iterations()))
        state.SkipWithError("a drag step did not repaint the graph");
}
BENCHMARK(BM_WidgetBandDragStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
