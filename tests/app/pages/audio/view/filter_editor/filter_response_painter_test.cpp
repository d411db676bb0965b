/*
 * Tests how the response graph is drawn. It covers plot margins, node and handle placement, group
 * representatives and colours, axis labels, the painter's curve list and pixels in rendered
 * images, and its repaint decision. It also covers the layered cache that keeps a backdrop while
 * only the active output changes. Images are rendered into transparent ARGB buffers and probed at
 * computed node positions, so expectations follow the geometry functions. The last test writes
 * screenshots of the graph and the preset overlay only when a screenshot directory is set.
 */
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_response_layers.h"
#include "app/pages/audio/view/filter_editor/filter_response_painter.h"
#include "app/pages/audio/view/filter_editor/preset_scan_painter.h"
#include "tests/support/screenshot.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::testing::saveScreenshot;

namespace {

// One demo record for each preview output, indexed by output.
std::vector<PreviewChannelRef> demoPreviews() {
    std::vector<PreviewChannelRef> previews;
    for (int o = 0; o < kPreviewOutputs; ++o)
        previews.push_back(PreviewChannel::demo(o));
    return previews;
}

// The demo channel with one band replaced.
PreviewChannelRef withBand(int output, int band, PreviewBand::Change change) {
    const auto demo = PreviewChannel::demo(output);
    // Only the chosen band is replaced; every other setting of the demo channel is kept.
    auto bands = demo->bands();
    bands[band] = bands[band]->copyWith(change);
    return demo->copyWith({.bands = bands});
}

// Changes just the two crossover frequencies of output 0's demo.
PreviewChannelRef withCrossover(double highPass, double lowPass) {
    const auto demo = PreviewChannel::demo(0);
    return demo->copyWith({.highPass = demo->highPass()->copyWith({.frequency = highPass}),
                           .lowPass = demo->lowPass()->copyWith({.frequency = lowPass})});
}

// The image holds size × dpr pixels but the painter works in logical units of size. It starts
// transparent, so undrawn pixels keep alpha 0.
QImage render(const FilterResponsePainter& painter, QSize size, qreal dpr = 1) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

// Compares RGB within a tolerance and ignores alpha, allowing for antialiased edges.
bool near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(FilterResponseGeometry, PlotRectangleKeepsItsMarginsAndNeverShrinksBelowOnePixel) {
    // Margins are 34 left, 12 top, 10 right and 30 bottom, so 1300 × 800 leaves 1256 × 758.
    EXPECT_EQ(previewPlotRect(QSizeF(1300, 800)), QRectF(34, 12, 1256, 758));
    EXPECT_EQ(previewPlotRect(QSizeF(40, 40)), QRectF(34, 12, 1, 1)); // right 35, bottom 13
    EXPECT_EQ(previewPlotRect(QSizeF(0, 0)), QRectF(34, 12, 1, 1));
}

TEST(FilterResponseGeometry, NodesSitOnTheirGainOnlyForGainTypesAndWithinTwelveDecibels) {
    const QSizeF size(434, 254); // plot 390 x 212 from (34, 12)
    const QRectF plot = previewPlotRect(size);
    struct Case {
        DspFilterType type;
        double gain;
        double y;
    };
    // 212 pixels over 24 dB is about 8.83 per dB, so +6 dB sits 53 below the top and 106 above...
    // 53 above the centre. Gains beyond ±12 clamp to the edges. Peak and shelf nodes follow their
    // gain, while lowPass and bandStop sit on the centre whatever their gain.
    const Case cases[] = {
        {DspFilterType::peak, 15, plot.top()},          {DspFilterType::peak, 6, plot.top() + 53},
        {DspFilterType::lowShelf, -20, plot.bottom()},  {DspFilterType::highShelf, 0, plot.center().y()},
        {DspFilterType::lowPass, 9, plot.center().y()}, {DspFilterType::bandStop, -9, plot.center().y()}};
    for (const Case& c : cases) {
        // The band records clamp their gain; a gain read from the platform
        // may lie beyond it.
        auto bands = PreviewChannel::demo(0)->bands();
        bands[3] = std::make_shared<const PreviewBand>(PreviewBand{1000, c.gain, 1, c.type, true});
        const PreviewChannel channel(bands, defaultPreviewHighPass(), defaultPreviewLowPass());
        const QPointF node = FilterResponsePainter::nodePosition(channel, 3, size);
        EXPECT_DOUBLE_EQ(node.y(), c.y) << int(c.type) << " " << c.gain;
        // x is the frequency's position fraction times the plot width from its left edge.
        EXPECT_DOUBLE_EQ(node.x(), plot.left() + previewPosition(1000) * plot.width());
    }
}

TEST(FilterResponseGeometry, HandlesAreNinetyWideAtMostAndStayInsideThePlot) {
    const auto edges = withCrossover(20, 20000);
    const QSizeF wide(1300, 300);
    const QRectF plot = previewPlotRect(wide);
    const QRectF hp = FilterResponsePainter::crossoverHandleRect(*edges, true, wide);
    const QRectF lp = FilterResponsePainter::crossoverHandleRect(*edges, false, wide);
    // At 20 Hz and 20 kHz the 90 × 26 handles are pinned inside the plot. The high-pass handle
    // sits 8 below the top at the left, the low-pass handle 34 above the bottom at the right.
    EXPECT_EQ(hp, QRectF(plot.left(), plot.top() + 8, 90, 26));
    EXPECT_EQ(lp, QRectF(plot.right() - 90, plot.bottom() - 34, 90, 26));
    EXPECT_DOUBLE_EQ(FilterResponsePainter::crossoverX(*edges, true, wide), plot.left());

    // A crossover in the middle centres its handle on its line.
    const auto middle = withCrossover(1000, 1000);
    const double x = FilterResponsePainter::crossoverX(*middle, true, wide);
    EXPECT_DOUBLE_EQ(FilterResponsePainter::crossoverHandleRect(*middle, true, wide).center().x(), x);

    // A plot 60 wide: both handles span it.
    const QSizeF narrow(104, 300);
    // 104 − 34 − 10 leaves a plot 60 wide, so each handle narrows to 60 and starts at the plot's
    // left edge.
    for (bool highPass : {true, false}) {
        const QRectF r = FilterResponsePainter::crossoverHandleRect(*middle, highPass, narrow);
        EXPECT_EQ(r.left(), 34);
        EXPECT_EQ(r.width(), 60);
    }
}

TEST(FilterResponseGeometry, GroupsDrawOneCurveFromTheirFirstMember) {
    //                       0  1  2  3  4  5
    const GraphGroups groups{0, 3, 3, 0, 1, 1};
    // An output is represented by the lowest index in its group: outputs 1 and 2 in group 3 give
    // 1, and 4 and 5 in group 1 give 4. Ungrouped outputs represent themselves.
    EXPECT_EQ(previewRepresentative(2, groups), 1);
    EXPECT_EQ(previewRepresentative(1, groups), 1);
    EXPECT_EQ(previewRepresentative(5, groups), 4);
    EXPECT_EQ(previewRepresentative(3, groups), 3);
    EXPECT_EQ(previewRepresentative(9, groups), 9); // beyond the list: no group
    EXPECT_EQ(previewRepresentative(2, {}), 2);

    // The active output 2 and its representative 1 are appended after the visible outputs. Without
    // groups only 2 is appended.
    EXPECT_EQ(previewDisplayedChannels({5, 0}, groups, 2), (OutputSet{5, 0, 2, 1}));
    EXPECT_EQ(previewDisplayedChannels({5, 0}, {}, 2), (OutputSet{5, 0, 2}));
    // Each entry is replaced by its representative and repeats are dropped, keeping first
    // appearance: 5→4, then 0, then 2→1, while the later 1 and 4 are repeats.
    EXPECT_EQ(previewCurveRepresentatives({5, 0, 2, 1, 4}, groups), (OutputSet{4, 0, 1}));
}

TEST(FilterResponseGeometry, IdentityColoursAreCappedInLightnessOnTheLightPalette) {
    EXPECT_EQ(previewChannelColor(0, kDarkPalette).rgba(), 0xFF86E3E9u);
    EXPECT_EQ(previewChannelColor(13, kDarkPalette).rgba(), 0xFFFFA66Cu);
    EXPECT_EQ(previewGroupColor(1, kDarkPalette).rgba(), 0xFF4DD4A0u);
    EXPECT_EQ(previewGroupColor(8, kDarkPalette).rgba(), 0xFF4DD4A0u); // modulo seven
    EXPECT_EQ(previewGroupColor(7, kDarkPalette).rgba(), 0xFF73A9F5u);
    // The accent's light counterpart is dark enough already.
    EXPECT_EQ(previewChannelColor(0, kLightPalette).rgba(), 0xFF007580u);
    // The loop confirms every output's light-palette colour has lightness at most 0.3.
    for (int o = 0; o < kPreviewOutputs; ++o)
        EXPECT_LE(previewChannelColor(o, kLightPalette).lightnessF(), 0.3 + 1e-3) << o;
    const QColor group = previewGroupColor(3, kLightPalette);
    EXPECT_NEAR(group.lightnessF(), 0.3, 1e-3);
    EXPECT_NEAR(group.hslHueF(), QColor::fromRgba(0xFF9F8CFF).hslHueF(), 1e-2);

    const GraphGroups groups{0, 3, 3};
    // A grouped output takes its group's colour. Ungrouped outputs, and any output when no groups
    // are given, keep their own colour.
    EXPECT_EQ(previewCurveColor(2, kDarkPalette, groups), previewGroupColor(3, kDarkPalette));
    EXPECT_EQ(previewCurveColor(0, kDarkPalette, groups), previewChannelColor(0, kDarkPalette));
    EXPECT_EQ(previewCurveColor(2, kDarkPalette, {}), previewChannelColor(2, kDarkPalette));
}

TEST(FilterResponseGeometry, NarrowPlotsGetTheShortFrequencyLabels) {
    auto texts = [](double width) {
        QStringList t;
        for (const AxisLabel& l : previewFrequencyLabels(width))
            t << l.text;
        return t.join(' ');
    };
    // Below 400 pixels the frequency labels thin from ten to six; 400 and wider gets all ten.
    EXPECT_EQ(texts(399), "20 50 100 500 2k 20k");
    EXPECT_EQ(texts(400), "20 50 100 200 500 1k 2k 5k 10k 20k");
    QStringList levels;
    for (const AxisLabel& l : previewLevelLabels())
        levels << l.text;
    EXPECT_EQ(levels.join(' '), "-12 -6 0 +6 +12");
    EXPECT_EQ(previewGridFrequencies().size(), 28u);
    EXPECT_EQ(previewGridLevels().size(), 9u);
}

TEST(FilterResponsePainter, AGroupIsOneActiveCurveInTheGroupColourWithTheActiveOutputsNodes) {
    auto previews = demoPreviews();
    // Output 2's own entry has band 0 elsewhere than output 1's.
    previews[2] = withBand(2, 0, {.frequency = 2000.0});
    const GraphGroups groups{0, 3, 3};
    // The painter takes previews, visible outputs, groups, active output, selected band, palette
    // and font family.
    const FilterResponsePainter painter(previews, {1, 2}, groups, 2, 7, kDarkPalette, "DejaVu Sans");
    const QColor group = previewGroupColor(3, kDarkPalette);
    // Outputs 1 and 2 form one curve, drawn from output 1's record in the group colour and marked
    // active because it holds the active output.
    EXPECT_EQ(painter.curves(), (std::vector<FilterResponsePainter::Curve>{{1, group, true}}));

    const QSize size(900, 400);
    const QImage image = render(painter, size);
    // Output 2's band 0 node (ringed, filled with the node background) is
    // drawn at 2 kHz; output 1's band 0 at 25 Hz has none.
    const QPointF own = FilterResponsePainter::nodePosition(*previews[2], 0, QSizeF(size));
    const QPointF other = FilterResponsePainter::nodePosition(*previews[1], 0, QSizeF(size));
    // The probe 2 left and 4 below the centre lands inside a drawn node, so the node background
    // appears only where output 2's band 0 sits.
    EXPECT_EQ(image.pixel(own.toPoint() + QPoint(-2, 4)), 0xFF171F28u);
    EXPECT_NE(image.pixel(other.toPoint() + QPoint(-2, 4)), 0xFF171F28u);
    // The selected node's disc is filled with the curve colour.
    const QPointF selected = FilterResponsePainter::nodePosition(*previews[2], 7, QSizeF(size));
    // 6 right and 6 up from the centre falls inside the selected node's disc.
    EXPECT_TRUE(near(image.pixel(selected.toPoint() + QPoint(6, -6)), group.rgb()));
}

TEST(FilterResponsePainter, WithoutGroupsEveryVisibleOutputHasItsOwnCurveAndTheActiveOneIsLast) {
    const FilterResponsePainter painter(demoPreviews(), {3, 0, 5}, {}, 0, 0, kDarkPalette, "DejaVu Sans");
    const auto curves = painter.curves();
    ASSERT_EQ(curves.size(), 3u);
    // Inactive curves come first in the visible order, and the active output's curve is last.
    EXPECT_EQ(curves[0], (FilterResponsePainter::Curve{3, previewChannelColor(3, kDarkPalette), false}));
    EXPECT_EQ(curves[1], (FilterResponsePainter::Curve{5, previewChannelColor(5, kDarkPalette), false}));
    EXPECT_EQ(curves[2], (FilterResponsePainter::Curve{0, previewChannelColor(0, kDarkPalette), true}));
}

TEST(FilterResponsePainter, WithTheEqualiserOffTheSelectedNodeIsNotFilled) {
    auto previews = demoPreviews();
    const QSize size(900, 400);
    auto selectedPixel = [&](const PreviewChannelRef& channel) {
        previews[0] = channel;
        const FilterResponsePainter painter(previews, {}, {}, 0, 7, kDarkPalette, "DejaVu Sans");
        const QPointF node = FilterResponsePainter::nodePosition(*channel, 7, QSizeF(size));
        return render(painter, size).pixel(node.toPoint() + QPoint(6, -6));
    };
    const auto demo = PreviewChannel::demo(0);
    EXPECT_TRUE(near(selectedPixel(demo), previewChannelColor(0, kDarkPalette).rgb()));
    // With the equaliser off, or with band 7 itself disabled, the selected node keeps the node
    // background instead of the curve colour.
    EXPECT_EQ(selectedPixel(demo->copyWith({.eqEnabled = false})), 0xFF171F28u);
    EXPECT_EQ(selectedPixel(withBand(0, 7, {.enabled = false})), 0xFF171F28u);
}

TEST(FilterResponsePainter, ACurveAboveThePlotIsCutAtItsTopEdge) {
    auto previews = demoPreviews();
    // No bands and both crossovers disabled leave a flat curve that lands on the +12 line at y 12.
    // Row 9 just above must stay transparent.
    previews[0] = std::make_shared<const PreviewChannel>(
        std::vector<PreviewBandRef>{}, PreviewChannel::demo(0)->highPass()->copyWith({.enabled = false}),
        PreviewChannel::demo(0)->lowPass()->copyWith({.enabled = false}), true, 12.0);
    const QSize size(600, 300);
    const FilterResponsePainter painter(previews, {}, {}, 0, 0, kDarkPalette, "DejaVu Sans");
    const QImage image = render(painter, size);
    // The +12 dB line is the plot's top edge; nothing of the curve lies above.
    const int x = 300;
    EXPECT_TRUE(near(image.pixel(x, 12), previewChannelColor(0, kDarkPalette).rgb()));
    EXPECT_EQ(qAlpha(image.pixel(x, 9)), 0);
}

TEST(FilterResponsePainter, PaintsEvenAtFortyByFortyAndRepaintsOnlyForChangedInputs) {
    const auto previews = demoPreviews();
    const FilterResponsePainter small(previews, {}, {}, 0, 0, kDarkPalette, "DejaVu Sans");
    const QImage image = render(small, QSize(40, 40));
    // Even 40 × 40 has a 1 × 1 plot at (34, 12), and that pixel is painted.
    EXPECT_NE(qAlpha(image.pixel(34, 12)), 0);

    const FilterResponsePainter same(previews, {}, {}, 0, 0, kDarkPalette, "DejaVu Sans");
    // Identical inputs need no repaint, and neither does listing the visible outputs in another
    // order.
    EXPECT_FALSE(same.shouldRepaint(small));
    const FilterResponsePainter reordered(previews, {2, 1}, {}, 0, 0, kDarkPalette, "DejaVu Sans");
    EXPECT_FALSE(FilterResponsePainter(previews, {1, 2}, {}, 0, 0, kDarkPalette, "DejaVu Sans")
                     .shouldRepaint(reordered));
    auto edited = previews;
    edited[4] = PreviewChannel::demo(4); // equal values, a new record
    // A new record with equal values still repaints, so records are compared by identity, not
    // value. A palette or selected-band change also repaints.
    EXPECT_TRUE(
        FilterResponsePainter(edited, {}, {}, 0, 0, kDarkPalette, "DejaVu Sans").shouldRepaint(small));
    EXPECT_TRUE(
        FilterResponsePainter(previews, {}, {}, 0, 0, kLightPalette, "DejaVu Sans").shouldRepaint(small));
    EXPECT_TRUE(
        FilterResponsePainter(previews, {}, {}, 0, 1, kDarkPalette, "DejaVu Sans").shouldRepaint(small));
}

TEST(FilterResponseLayers, ThePictureIsOnePaintAndADragOfTheActiveOutputKeepsTheBackdrop) {
    auto previews = demoPreviews();
    const OutputSet visible{3, 0, 7};
    // Builds a painter for outputs 3, 0 and 7 with the given active output and selected band.
    auto graph = [&](int active, int band) {
        return FilterResponsePainter(previews, visible, {}, active, band, kDarkPalette, "DejaVu Sans");
    };
    const QSize size(700, 360);
    FilterResponseLayers layers;
    auto pictureMatches = [&](const FilterResponsePainter& g, qreal dpr = 1) {
        // The layered picture must match a single full paint pixel for pixel at the given ratio.
        return layers.picture(g, size, dpr) == render(g, size, dpr);
    };
    EXPECT_TRUE(pictureMatches(graph(0, 5)));
    // The first picture paints the backdrop once.
    EXPECT_EQ(layers.backdropPaintCount(), 1);

    // Drag steps of the active output and a new selected band: the active
    // layer goes over the kept backdrop.
    for (double gain : {3.0, 6.0}) {
        previews[0] = withBand(0, 5, {.gain = gain});
        EXPECT_TRUE(pictureMatches(graph(0, 5))) << gain;
    }
    EXPECT_TRUE(pictureMatches(graph(0, 2)));
    // Two drag steps and a new selected band reuse the backdrop, making four pictures over one
    // backdrop.
    EXPECT_EQ(layers.backdropPaintCount(), 1);
    EXPECT_EQ(layers.paintCount(), 4);
    layers.picture(graph(0, 2), size, 1); // unchanged inputs
    EXPECT_EQ(layers.paintCount(), 4);

    // A comparison curve's new record, another active output and another
    // pixel ratio each paint the backdrop anew.
    previews[7] = withBand(7, 9, {.gain = -6.0});
    EXPECT_TRUE(pictureMatches(graph(0, 2)));
    EXPECT_TRUE(pictureMatches(graph(3, 2)));
    EXPECT_TRUE(pictureMatches(graph(3, 2), 2));
    // A changed comparison record, a new active output and pixel ratio 2 each repaint the
    // backdrop, so three repaints after the first make four.
    EXPECT_EQ(layers.backdropPaintCount(), 4);
}

TEST(FilterResponsePainter, Screenshots) {
    if (zelvo::testing::screenshotDir().isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";
    auto previews = demoPreviews();
    // Output 2 gets a +6 dB low shelf on band 3 and its low-pass disabled. Grouped with 3 in group
    // 2, it is active with band 3 selected, so the shots show a group curve with nodes.
    previews[2] = withBand(2, 3, {.gain = 6.0, .type = DspFilterType::lowShelf});
    previews[2] = previews[2]->copyWith({.lowPass = previews[2]->lowPass()->copyWith({.enabled = false})});
    const GraphGroups groups{0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const AppPalette& palette : {kDarkPalette, kLightPalette}) {
        const QString theme = palette.isLight() ? "light" : "dark";
        const FilterResponsePainter all(previews, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, groups, 2, 3,
                                        palette, "DejaVu Sans");
        for (QSize size : {QSize(1300, 800), QSize(380, 260)}) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // Filled with the page background rather than left transparent.
            image.fill(palette.pageBackground());
            QPainter p(&image);
            all.paint(p, QSizeF(size));
            p.end();
            saveScreenshot(image, QStringLiteral("filter_graph_%1_%2.png").arg(theme).arg(size.width()));
            // The preset overlay over the graph, halfway in and fully in.
            for (double opacity : {0.5, 1.0}) {
                // Each overlay copy starts from the finished graph image, after p.end() has
                // completed the graph painting.
                QImage covered = image;
                QPainter over(&covered);
                PresetScanPainter(opacity, 0.3, 2, palette, "DejaVu Sans").paint(over, QSizeF(size));
                over.end();
                // Names carry theme, width and opacity percent, for example
                // preset_overlay_dark_1300_50.png.
                saveScreenshot(covered, QStringLiteral("preset_overlay_%1_%2_%3.png")
                                            .arg(theme)
                                            .arg(size.width())
                                            .arg(opacity * 100));
            }
        }
    }
}
