/*
 * Tests the response graph's pointer handling on a fixed 844 by 342 widget. It covers hit-testing
 * of band nodes, crossover lines and handles, and the gesture state that turns a press and later
 * moves into band or crossover drags. It also covers hover tracking and the FilterResponseGraph
 * widget, which routes real mouse events through that state and reports selections and drags
 * through callbacks. Positions are taken from FilterResponsePainter, so expectations follow its
 * geometry rather than fixed pixels.
 */
#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"
#include "tests/support/input_events.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The plot leaves 10 pixels on the right and 30 below: 844 − 34 − 10 = 800 wide and 342 − 12 − 30
// = 300 high.
constexpr QSizeF kSize(844, 342); // plot (34, 12) 800 x 300

// Builds a shared immutable channel from plain bands. Both crossovers have identical settings
// apart from frequency, defaulting to 100 Hz and 10 kHz.
PreviewChannelRef channelWith(std::vector<PreviewBand> bands, double highPass = 100, double lowPass = 10000) {
    std::vector<PreviewBandRef> refs;
    for (const PreviewBand& b : bands)
        refs.push_back(std::make_shared<const PreviewBand>(b));
    auto crossover = [](double f) {
        return std::make_shared<const PreviewCrossover>(PreviewCrossover{f, 24, std::nullopt, 0.71, 4, true});
    };
    return std::make_shared<const PreviewChannel>(refs, crossover(highPass), crossover(lowPass));
}

PreviewBand peak(double frequency, double gain = 0) {
    // An enabled peak band at the given frequency and gain.
    return {frequency, gain, 1, DspFilterType::peak, true};
}

QPointF node(const PreviewChannelRef& channel, int band) {
    return FilterResponsePainter::nodePosition(*channel, band, kSize);
}

QPointF handle(const PreviewChannelRef& channel, bool highPass) {
    return FilterResponsePainter::crossoverHandleRect(*channel, highPass, kSize).center();
}

} // namespace

TEST(FilterGraphGestures, NearestNodeWithinTheRadiusLowerBandOnATie) {
    const auto channel = channelWith({peak(1000), peak(1000, 2), peak(3000)});
    const QPointF a = node(channel, 0), b = node(channel, 1);
    // Bands 0 and 1 share 1 kHz and differ by 2 dB, so their midpoint is equally far from both and
    // the tie goes to the lower index.
    EXPECT_EQ(filterGraphNearestBand(channel.get(), (a + b) / 2, kSize), 0); // equal distance
    EXPECT_EQ(filterGraphNearestBand(channel.get(), b + QPointF(0, 1), kSize), 1);
    // The grab radius lies between 22.9 and 23 pixels: 22.9 to the right of band 2 still hits, 23
    // misses.
    EXPECT_EQ(filterGraphNearestBand(channel.get(), node(channel, 2) + QPointF(22.9, 0), kSize), 2);
    EXPECT_EQ(filterGraphNearestBand(channel.get(), node(channel, 2) + QPointF(23, 0), kSize), std::nullopt);
    EXPECT_EQ(filterGraphNearestBand(nullptr, a, kSize), std::nullopt);
    // A node at the plot's border is grabbed from just outside it.
    const auto edge = channelWith({peak(20, 12)});
    // 20 Hz at +12 dB places the node at the plot's top-left corner (34, 12). (30, 8) is about 5.7
    // pixels away, outside the plot but within the radius.
    EXPECT_EQ(filterGraphNearestBand(edge.get(), QPointF(30, 8), kSize), 0);
}

TEST(FilterGraphGestures, CrossoversAreHitByHandleThenByTheNearerLineInsideThePlotOnly) {
    const auto channel = channelWith({}, 100, 10000);
    const double hpX = FilterResponsePainter::crossoverX(*channel, true, kSize);
    const double lpX = FilterResponsePainter::crossoverX(*channel, false, kSize);
    // With the last argument true only the handle rectangles count. The high-pass handle yields
    // true and the low-pass handle yields false.
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), handle(channel, true), kSize, true), true);
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), handle(channel, false), kSize, true), false);
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(hpX + 11, 150), kSize), true);
    // Eleven pixels beside the high-pass line hits by the line alone, but not in handle-only mode.
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(hpX + 11, 150), kSize, true), std::nullopt);
    // A line reaches just under 12 pixels: 11.9 before the low-pass line hits, 12 past it misses.
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(lpX - 11.9, 150), kSize), false);
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(lpX + 12, 150), kSize), std::nullopt);
    // Outside the plot (its bottom edge is outside) nothing is grabbed.
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(hpX, 312), kSize), std::nullopt);
    EXPECT_EQ(filterGraphCrossoverAt(channel.get(), QPointF(hpX, 311.5), kSize), true);
}

TEST(FilterGraphGestures, AHandleBeatsANodeAndANodeBeatsALine) {
    const auto channel = channelWith({peak(100), peak(300)}, 100);
    FilterGraphGestures gestures;
    // Band 0's node lies on the high-pass line; the handle sits elsewhere.
    gestures.pointerDown(channel.get(), node(channel, 0), kSize);
    EXPECT_EQ(gestures.draggedBand(), 0);
    EXPECT_EQ(gestures.draggedCrossover(), std::nullopt);

    const auto under = channelWith({peak(100, 12)}, 100);
    const QPointF onHandle = handle(under, true);
    // This point is within band 0's radius, yet the press below picks the crossover, so a handle
    // wins over a node.
    ASSERT_EQ(filterGraphNearestBand(under.get(), onHandle, kSize), 0);
    gestures.pointerDown(under.get(), onHandle, kSize);
    EXPECT_EQ(gestures.draggedCrossover(), true);
    EXPECT_EQ(gestures.draggedBand(), std::nullopt);
    // tapDown gives no band for a press on a handle.
    EXPECT_EQ(FilterGraphGestures::tapDown(under.get(), onHandle, kSize), std::nullopt);

    // (400, 150) is far from both nodes and both lines, so nothing is dragged and dragUpdate
    // answers monostate.
    gestures.pointerDown(channel.get(), QPointF(400, 150), kSize);
    EXPECT_EQ(gestures.draggedCrossover(), std::nullopt);
    EXPECT_EQ(gestures.draggedBand(), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(gestures.dragUpdate(QPointF(500, 100), kSize)));
}

TEST(FilterGraphGestures, BandDragsFollowThePointerAndHoldTheirRange) {
    const auto channel = channelWith({peak(1000), peak(1000, 15)});
    FilterGraphGestures gestures;
    const QPointF start = node(channel, 0);
    gestures.pointerDown(channel.get(), start, kSize);
    using Move = FilterGraphGestures::BandMove;
    auto band = [&](QPointF p) { return std::get<Move>(gestures.dragUpdate(p, kSize)); };
    // The 300-pixel plot spans 24 dB, 12.5 pixels per dB. 75 up gives +6, 151 up would give 12.08
    // and is clamped to 12, and 400 down clamps to −12.
    EXPECT_DOUBLE_EQ(band(start + QPointF(0, -75)).gain, 6.0);
    EXPECT_DOUBLE_EQ(band(start + QPointF(0, -151)).gain, 12.0);
    EXPECT_DOUBLE_EQ(band(start + QPointF(0, 400)).gain, -12.0);
    // x is clamped to the plot, so 900 gives 20 kHz and 0 gives 20 Hz. The plot's middle, 434,
    // gives the middle position's frequency.
    EXPECT_DOUBLE_EQ(band(QPointF(900, start.y())).frequency, 20000.0);
    EXPECT_DOUBLE_EQ(band(QPointF(0, start.y())).frequency, 20.0);
    EXPECT_NEAR(band(QPointF(34 + 400, start.y())).frequency, previewFrequency(0.5), 1e-6);

    // A stored 15 dB is drawn on the +12 line; the first movement gives at
    // most +12.
    gestures.pointerDown(channel.get(), node(channel, 1) + QPointF(0, 2), kSize);
    ASSERT_EQ(gestures.draggedBand(), 1);
    EXPECT_DOUBLE_EQ(band(node(channel, 1) + QPointF(0, 3)).gain, 12.0);
    // dragEnd clears the dragged band.
    gestures.dragEnd();
    EXPECT_EQ(gestures.draggedBand(), std::nullopt);
}

TEST(FilterGraphGestures, CrossoverDragsMoveByThePointersTravel) {
    const auto channel = channelWith({}, 100, 10000);
    FilterGraphGestures gestures;
    const QPointF grip = handle(channel, false) + QPointF(30, 0); // off the line
    gestures.pointerDown(channel.get(), grip, kSize);
    ASSERT_EQ(gestures.draggedCrossover(), false);
    using Move = FilterGraphGestures::CrossoverMove;
    const auto still = std::get<Move>(gestures.dragUpdate(grip, kSize));
    // With no travel the frequency stays at 10 kHz although the grip is 30 pixels off the line, so
    // a crossover moves by travel, not to the pointer.
    EXPECT_NEAR(still.frequency, 10000, 1e-6);
    // 80 pixels left is 0.1 of the 800-pixel width, so the position falls by 0.1. The 40 pixels
    // down are ignored.
    const auto moved = std::get<Move>(gestures.dragUpdate(grip + QPointF(-80, 40), kSize));
    EXPECT_NEAR(moved.frequency, previewFrequency(previewPosition(10000) - 0.1), 1e-6);
    // A long travel clamps to 20 kHz.
    EXPECT_DOUBLE_EQ(std::get<Move>(gestures.dragUpdate(grip + QPointF(2000, 0), kSize)).frequency, 20000.0);
}

TEST(FilterGraphGestures, HoverMarksHandlesAndLinesWithNoNodeNear) {
    const auto channel = channelWith({peak(1000)}, 100, 10000);
    FilterGraphGestures gestures;
    const double hpX = FilterResponsePainter::crossoverX(*channel, true, kSize);
    // Five pixels from the high-pass line starts a hover. The result reports a change, so six
    // pixels, still hovering, answers false.
    EXPECT_TRUE(gestures.hover(channel.get(), QPointF(hpX + 5, 150), kSize));
    EXPECT_TRUE(gestures.hovering());
    EXPECT_FALSE(gestures.hover(channel.get(), QPointF(hpX + 6, 150), kSize)); // unchanged
    // Moving away from every line ends the hover, which is itself a change.
    EXPECT_TRUE(gestures.hover(channel.get(), QPointF(500, 150), kSize));
    EXPECT_FALSE(gestures.hovering());
    // A line with a node within reach does not count; a handle does.
    const auto crowded = channelWith({peak(100)}, 100);
    EXPECT_FALSE(gestures.hover(crowded.get(), node(crowded, 0) + QPointF(5, 0), kSize));
    EXPECT_TRUE(gestures.hover(crowded.get(), handle(crowded, true), kSize));
    // leave reports true only when it clears a hover, so the second call answers false.
    EXPECT_TRUE(gestures.leave());
    EXPECT_FALSE(gestures.leave());
}

namespace {

class FilterResponseGraphTest : public ::testing::Test {
protected:
    // Loads one demo preview for each of the 14 outputs and records every callback, so a test can
    // assert exactly what the widget reported.
    void SetUp() override {
        for (int o = 0; o < 14; ++o)
            params.previews.push_back(PreviewChannel::demo(o));
        params.activeOutput = 0;
        params.onBandSelected = [this](int band) { selected.push_back(band); };
        params.onBandDragged = [this](int band, double f, double g) { bandMoves.push_back({band, f, g}); };
        params.onCrossoverDragged = [this](bool hp, double f) { crossoverMoves.push_back({hp, f}); };
        // Sized to kSize so that node and handle helpers computed for kSize match the widget.
        graph.resize(kSize.toSize());
        graph.setParams(params);
    }
    // Presses and releases use the left button; moves carry it as held.
    void press(QPointF p) { mouse(graph, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPointF p) { mouse(graph, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF p) { mouse(graph, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    FilterResponseGraph::Params params;
    FilterResponseGraph graph;
    std::vector<int> selected;
    std::vector<FilterGraphGestures::BandMove> bandMoves;
    std::vector<FilterGraphGestures::CrossoverMove> crossoverMoves;
};

} // namespace

TEST_F(FilterResponseGraphTest, DraggingBandFiveUpBeyondHalfThePlotReportsTwelveDecibels) {
    // Output 3's demonstration record has band 5 at 0 dB.
    params.activeOutput = 3;
    graph.setParams(params);
    const auto& channel = params.previews[3];
    ASSERT_DOUBLE_EQ(channel->bands()[5]->gain, 0.0);
    const QPointF from = node(channel, 5);
    press(from);
    move(from + QPointF(0, -1)); // under the drag threshold
    EXPECT_TRUE(bandMoves.empty());
    move(from + QPointF(0, -151)); // the plot is 300 high
    release(from + QPointF(0, -151));
    // The 1-pixel move reported nothing and the release adds no step, so the single report is the
    // 151-pixel move, clamped to +12.
    ASSERT_EQ(bandMoves.size(), 1u);
    EXPECT_EQ(bandMoves[0].band, 5);
    EXPECT_DOUBLE_EQ(bandMoves[0].gain, 12.0);
    EXPECT_NEAR(bandMoves[0].frequency, channel->bands()[5]->frequency, 1e-6);
    EXPECT_EQ(selected, (std::vector<int>{5}));
    // After the release no band is being dragged.
    EXPECT_EQ(graph.gestures().draggedBand(), std::nullopt);
}

TEST_F(FilterResponseGraphTest, ClicksSelectNearNodesOnlyAndHandlesMoveCrossovers) {
    const auto& channel = params.previews[0];
    press(handle(channel, true));
    release(handle(channel, true));
    press(QPointF(400, 300)); // nowhere near a node
    release(QPointF(400, 300));
    // Neither the high-pass handle nor a click far from any node reports a selection.
    EXPECT_TRUE(selected.empty());
    // The point is about 14 pixels diagonally from band 9's node, inside the 23-pixel radius, so
    // the click selects it.
    press(node(channel, 9) + QPointF(10, 10));
    release(node(channel, 9) + QPointF(10, 10));
    EXPECT_EQ(selected, (std::vector<int>{9}));

    const QPointF grip = handle(channel, true);
    press(grip);
    move(grip + QPointF(80, 0));
    release(grip + QPointF(80, 0));
    ASSERT_EQ(crossoverMoves.size(), 1u);
    EXPECT_TRUE(crossoverMoves[0].highPass);
    // The expectation places output 0's demo high-pass at 65 Hz. An 80-pixel move right adds 0.1
    // to its position.
    EXPECT_NEAR(crossoverMoves[0].frequency, previewFrequency(previewPosition(65) + 0.1), 1e-6);
    EXPECT_TRUE(bandMoves.empty());
}

TEST_F(FilterResponseGraphTest, PlotsTheGroupsRepresentativesAndRepaintsOnlyForNewInputs) {
    // Outputs 1 and 2 share group 3, with 2 active and 1 visible. The plotted set stays {4, 1},
    // with no separate entry for the active output.
    params.groups = {0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    params.visible = {4, 1};
    params.activeOutput = 2;
    graph.setParams(params);
    EXPECT_EQ(graph.plottedChannels(), (OutputSet{4, 1}));

    // grab() forces a paint. Repeating it, or setting equal params, adds no counted paint, while a
    // new selected band adds exactly one.
    graph.grab();
    const int painted = graph.paintCount();
    graph.grab();
    EXPECT_EQ(graph.paintCount(), painted);
    graph.setParams(params); // equal inputs
    graph.grab();
    EXPECT_EQ(graph.paintCount(), painted);
    params.selectedBand = 3;
    graph.setParams(params);
    graph.grab();
    EXPECT_EQ(graph.paintCount(), painted + 1);
}
