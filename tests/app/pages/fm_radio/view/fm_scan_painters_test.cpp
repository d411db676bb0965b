/*
 * Checks the helpers behind the FM scan background and frequency ruler. It covers the value scale
 * and point mapping across 87.5 to 108 MHz, profile segments split at unmeasured channels, peak
 * labels with hairlines, ruler ticks and marker, and that painting stays inside the given size.
 * Positions follow the whole band, not the scan's first and last, which scanOf leaves unset.
 */
#include "app/pages/fm_radio/view/fm_scan_painters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

using Points = std::vector<std::optional<FmScanPoint>>;

FmScanPoint at(int channel, int rssi) {
    return FmScanPoint{channel, rssi, 20, 0, 0, 1};
}

FmScanData scanOf(Points points, int step = 10) {
    FmScanData data;
    data.step = step;
    data.total = static_cast<int>(points.size());
    data.points = std::make_shared<const Points>(std::move(points));
    return data;
}

// Every label 40 x 12, so boxes are easy to reckon.
QSizeF paintersFixedText(const QString&) {
    return {40, 12};
}

// A lone peak at `channel` on a flat floor of 5, one channel of 100 kHz apart.
Points peakAt(std::initializer_list<std::pair<int, int>> peaks, int first = 8750, int last = 10800) {
    Points points;
    // With the defaults this yields 206 points, one per 100 kHz from 87.50 to 108.00 MHz, all at
    // rssi 5 except the listed peaks.
    for (int c = first; c <= last; c += 10) {
        int rssi = 5;
        for (auto [channel, level] : peaks)
            if (channel == c)
                rssi = level;
        points.push_back(at(c, rssi));
    }
    return points;
}

} // namespace

TEST(FmScanBackground, ScaleAndHeightOfThePeak) {
    const QSizeF size(410, 100);
    struct Case {
        int strongest;
        double scale;
        double rise; // of the strongest point, in heights
    };
    // The scale never drops below 40. A point rises 0.7 of the height times rssi / scale above a
    // baseline 2 px from the bottom, so rssi 20 on scale 40 rises 0.35.
    for (const Case& c : {Case{20, 40, 0.35}, Case{80, 80, 0.7}, Case{40, 40, 0.7}}) {
        const Points points{at(9000, c.strongest / 2), std::nullopt, at(9010, c.strongest)};
        EXPECT_EQ(fmScanBackgroundScale(points), c.scale) << c.strongest;
        const QPointF p = fmScanBackgroundPoint(*points[2], c.scale, size);
        EXPECT_NEAR(size.height() - 2 - p.y(), c.rise * size.height(), 1e-9) << c.strongest;
    }
    EXPECT_EQ(fmScanBackgroundScale({}), 40);
    // 87.50 MHz lands at x 0 and 108.00 MHz at the right edge, 410.
    EXPECT_DOUBLE_EQ(fmScanBackgroundPoint(at(8750, 0), 40, size).x(), 0);
    EXPECT_DOUBLE_EQ(fmScanBackgroundPoint(at(10800, 0), 40, size).x(), 410);
}

TEST(FmScanBackground, EmptyEntriesSplitTheProfile) {
    const Points points{at(9000, 30), at(9010, 35), std::nullopt, at(9030, 20), std::nullopt,
                        std::nullopt, at(9060, 25), at(9070, 10), at(9080, 12)};
    // At width 205 each 100 kHz is 1 px, so the third run from 90.6 to 90.8 MHz spans x 31 to 33.
    const auto segments = fmScanBackgroundSegments(points, QSizeF(205, 50));
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].line.size(), 2);
    EXPECT_EQ(segments[1].line.size(), 1) << "a single point draws nothing visible";
    EXPECT_DOUBLE_EQ(segments[1].startX, segments[1].endX);
    EXPECT_EQ(segments[2].line.size(), 3);
    EXPECT_DOUBLE_EQ(segments[2].startX, (90.6 - 87.5) / 20.5 * 205);
    EXPECT_DOUBLE_EQ(segments[2].endX, (90.8 - 87.5) / 20.5 * 205);
}

TEST(FmScanBackground, LabelsKeepApartAndSitAtTheEdges) {
    // 1025 wide: 100 kHz is 5 px, so peaks 0.6 MHz apart put 40-wide labels
    // 30 px apart and the weaker one within 4 of the stronger one's box.
    const QSizeF size(1025, 200);
    // The 9560 peak is dropped as too close to the stronger 9500 one, and the 10000 peak takes the
    // second place.
    auto labels = fmScanBackgroundLabels(scanOf(peakAt({{9500, 60}, {9560, 40}, {10000, 30}})), size,
                                         paintersFixedText);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "95.00");
    EXPECT_EQ(labels[1].text, "100.00");
    // The 40-wide box is centred on the peak at x 375, which is (95.0 - 87.5) * 50; the hairline
    // starts 3 px under the box bottom at 22 + 12.
    EXPECT_DOUBLE_EQ(labels[0].box.top(), 22);
    EXPECT_DOUBLE_EQ(labels[0].box.left(), 375 - 20);
    ASSERT_TRUE(labels[0].hairline);
    EXPECT_DOUBLE_EQ(labels[0].hairline->x1(), 375) << "at the peak, not the label's centre";
    EXPECT_DOUBLE_EQ(labels[0].hairline->y1(), 22 + 12 + 3);

    // 45 px between the centres: the weaker box stays 1 px clear of the
    // stronger one grown by 4.
    labels = fmScanBackgroundLabels(scanOf(peakAt({{9500, 60}, {9590, 40}})), size, paintersFixedText);
    EXPECT_EQ(labels.size(), 2u);

    // Peaks at both band ends get boxes pushed inward to x 0 and to the full width; the sort by
    // left edge keeps the test apart from the order of two equal peaks.
    labels = fmScanBackgroundLabels(scanOf(peakAt({{8750, 50}, {10800, 50}})), size, paintersFixedText);
    ASSERT_EQ(labels.size(), 2u);
    std::sort(labels.begin(), labels.end(), [](auto& a, auto& b) { return a.box.left() < b.box.left(); });
    EXPECT_EQ(labels[0].box.left(), 0);
    EXPECT_EQ(labels[1].box.right(), size.width());

    // A peak that does not reach below the label gets no hairline.
    labels = fmScanBackgroundLabels(scanOf(peakAt({{9800, 60}})), QSizeF(1025, 50), paintersFixedText);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FALSE(labels[0].hairline);
}

TEST(FmFrequencyRuler, LabelSetsFollowTheWidth) {
    auto labels = [](double width) {
        QStringList out;
        int count = 0;
        // Each width yields 206 ticks, as many as 100 kHz steps across the band; only major ticks
        // carry labels.
        for (const FmRulerTick& tick : fmRulerTicks(width)) {
            ++count;
            if (tick.major)
                out << tick.label;
        }
        EXPECT_EQ(count, 206);
        return out.join(' ');
    };
    // Below 400 px the labels step by 5 MHz, from 400 px up by 2.5 MHz; at width 500 the ticks
    // leave a 24 px margin on each side.
    EXPECT_EQ(labels(399), "87.5 92.5 97.5 102.5 108.0");
    EXPECT_EQ(labels(400), "87.5 90.0 92.5 95.0 97.5 100.0 102.5 105.0 108.0");
    const auto ticks = fmRulerTicks(500);
    EXPECT_DOUBLE_EQ(ticks.front().x, 24);
    EXPECT_DOUBLE_EQ(ticks.back().x, 476);
}

TEST(FmFrequencyRuler, MarkerStaysOnTheScale) {
    const double w = 448;
    // Frequencies outside the band clamp to those margins; 97.75 MHz is 10.25 of the 20.5 MHz
    // span, the exact middle, 224 at width 448.
    EXPECT_DOUBLE_EQ(fmRulerMarkerX(80.0, w), 24);
    EXPECT_DOUBLE_EQ(fmRulerMarkerX(110.0, w), w - 24);
    EXPECT_DOUBLE_EQ(fmRulerMarkerX(97.75, w), 24 + 10.25 / 20.5 * (w - 48));
    EXPECT_DOUBLE_EQ(fmRulerMarkerX(97.75, w), w / 2);
}

TEST(FmScanBackground, PaintsOnlyInsideItsBox) {
    QImage image(300, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The painter gets 200 of the image's 300 px; column 250 must stay transparent, while column
    // 73 lies on the 95.0 MHz peak, 7.5 / 20.5 * 200 ≈ 73.
    paintFmScanBackground(painter, QSizeF(200, 80), kDarkPalette, scanOf(peakAt({{9500, 60}})), QString());
    painter.end();
    bool inside = false;
    for (int y = 0; y < 80; ++y) {
        EXPECT_EQ(qAlpha(image.pixel(250, y)), 0) << "clipped to its width";
        inside = inside || qAlpha(image.pixel(73, y)) > 0;
    }
    EXPECT_TRUE(inside);
}
