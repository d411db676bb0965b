// The response graph of the channel filter page: one paint of 14 curves at
// 1300 x 800 into an image, from previews whose responses are already cached;
// and one drag step of a band node as the page runs it: the gesture's move,
// the new record, its response, and the repaint. Both must stay well inside
// one 60 Hz frame (16.7 ms).
#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"
#include "app/pages/audio/view/filter_editor/filter_response_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <variant>

namespace {

using namespace zelvo;

constexpr QSize kSize(1300, 800);

// The raster engine hands large fills and transforms to a thread pool; on a
// busy machine the hand-over costs more than it saves. `single` measures the
// painting itself on this thread.
void useThreads(bool single) {
    QThreadPool::globalInstance()->setMaxThreadCount(single ? 1 : QThread::idealThreadCount());
}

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

void paintOnce(const FilterResponsePainter& painter, QImage& image) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(kSize));
}

void BM_PaintFourteenCurves(benchmark::State& state) {
    app();
    const auto previews = demoPreviews();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const FilterResponsePainter painter(previews, everyOutput(), {}, 0, 5, AppPalette(state.range(0) == 1),
                                        "DejaVu Sans");
    useThreads(state.range(1) == 1);
    for (auto _ : state) {
        paintOnce(painter, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintFourteenCurves)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"light", "single"})
    ->Unit(benchmark::kMillisecond);

void BM_BandDragStep(benchmark::State& state) {
    app();
    auto previews = demoPreviews();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    FilterGraphGestures gestures;
    const QPointF start = FilterResponsePainter::nodePosition(*previews[0], 5, QSizeF(kSize));
    gestures.pointerDown(previews[0].get(), start, QSizeF(kSize));
    useThreads(state.range(0) == 1);
    double dy = 0;
    for (auto _ : state) {
        dy = dy < -300 ? 0 : dy - 3;
        const auto move = std::get<FilterGraphGestures::BandMove>(
            gestures.dragUpdate(start + QPointF(-dy / 2, dy), QSizeF(kSize)));
        auto bands = previews[0]->bands();
        bands[move.band] = bands[move.band]->copyWith({.frequency = move.frequency, .gain = move.gain});
        previews[0] = previews[0]->copyWith({.bands = bands});
        const FilterResponsePainter painter(previews, everyOutput(), {}, 0, move.band, kDarkPalette,
                                            "DejaVu Sans");
        paintOnce(painter, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BandDragStep)->Arg(0)->Arg(1)->ArgName("single")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
