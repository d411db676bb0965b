/*
 * Checks the geometry and text helpers behind the FM scan chart and scanner: value scales and axis
 * labels, traces split at unmeasured channels, station label placement, mapping a pointer to a
 * channel, range parsing and status text. Every scan here comes from chartScan, so changing its
 * spacing or floor shifts all expected frequencies.
 */
#include "app/pages/fm_radio/view/fm_scan_chart.h"
#include "app/pages/fm_radio/view/fm_scanner.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

using Points = std::vector<std::optional<FmScanPoint>>;
using Maxima = std::vector<std::optional<int>>;

// Every text measures 30 x 12 here; the station label boxes below come out 38 x 16, so a box adds
// 8 across and 4 down.
QSizeF fixedText(const QString&) {
    return {30, 12};
}

// A scan of `total` channels from 87.50 MHz at 100 kHz on a floor of 5 with
// the given peaks (index, rssi); maxima follow the points.
FmScanData chartScan(int total, std::initializer_list<std::pair<int, int>> peaks,
                     std::vector<int> empty = {}) {
    Points points;
    Maxima maxima;
    for (int i = 0; i < total; ++i) {
        int rssi = 5;
        for (auto [at, level] : peaks)
            if (at == i)
                rssi = level;
        // An index listed in `empty` becomes nullopt in both points and maxima, which the chart
        // treats as an unmeasured channel.
        const bool gap = std::find(empty.begin(), empty.end(), i) != empty.end();
        points.push_back(gap ? std::nullopt
                             : std::optional<FmScanPoint>(FmScanPoint{8750 + 10 * i, rssi, 10, 0, 0, 1}));
        maxima.push_back(gap ? std::nullopt : std::optional<int>(rssi));
    }
    FmScanData data;
    data.first = 8750;
    data.last = 8750 + 10 * (total - 1);
    data.total = total;
    data.points = std::make_shared<const Points>(points);
    data.maxima = std::make_shared<const Maxima>(maxima);
    return data;
}

} // namespace

TEST(FmScanChart, ValueScaleAndAxisLabels) {
    // The cases show the scale rounding up to the next ten with 40 as its floor, so 41 gives 50
    // and 127 gives 130. The labels are quarters rounded half up, so 12.5 and 37.5 show as 13 and
    // 38.
    EXPECT_EQ(fmChartScale({}), 40);
    EXPECT_EQ(fmChartValueLabels(40), (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(fmChartScale({std::nullopt, 41, 7}), 50);
    EXPECT_EQ(fmChartValueLabels(50), (std::vector<int>{0, 13, 25, 38, 50}));
    EXPECT_EQ(fmChartScale({127}), 130);

    FmScanData band = chartScan(206, {});
    band.last = 10800;
    const auto labels = fmChartFrequencyLabels(band, QSizeF(500, 200));
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels.front().second, "87.5");
    EXPECT_EQ(labels.back().second, "108.0");
    // On a 500 x 200 chart the first label is anchored at y 182, 18 above the bottom; the plot
    // itself spans x 34 to 488, which the pointer test relies on too.
    EXPECT_EQ(labels.front().first, QPointF(22, 182));
    EXPECT_EQ(labels.back().first.x(), 465) << "kept inside the chart";

    EXPECT_EQ(fmChartLabelLimit(300), 4);
    EXPECT_EQ(fmChartLabelLimit(1000), 12);
    EXPECT_EQ(fmChartLabelLimit(90), 1);
}

TEST(FmScanChart, TracesBreakAtEmptyEntriesAndOneChannelSitsLeft) {
    // The two nullopt entries cut the eight values into runs of 2, 1 and 3; at width 146 the plot
    // ends at 146 - 12 = 134.
    const auto pieces = fmChartTrace({3, 4, std::nullopt, 5, std::nullopt, 6, 7, 8}, 40, QSizeF(146, 100));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 2);
    EXPECT_EQ(pieces[1].size(), 1);
    EXPECT_EQ(pieces[2].size(), 3);
    EXPECT_DOUBLE_EQ(pieces[2].back().x(), 134) << "the last of eight at the right edge of the plot";
    // One channel has no interval to spread over, so it sits at the plot's left edge, 34, not in
    // the middle.
    EXPECT_DOUBLE_EQ(fmChartX(0, 1, 500), 34);
    const auto lone = fmChartStationLabels(chartScan(1, {{0, 30}}), 0, QSizeF(500, 200), fixedText);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_DOUBLE_EQ(lone[0].peak.x(), 34);
}

TEST(FmScanChart, StationLabelsGiveWayAndTheSelectionComesFirst) {
    const QSizeF size(1000, 220);
    // Two peaks two channels apart: the weaker label would cover the stronger.
    auto labels =
        fmChartStationLabels(chartScan(100, {{40, 60}, {42, 50}, {80, 30}}), std::nullopt, size, fixedText);
    // Channel 40 is 91.50 MHz; at width 1000 a channel is 954 / 99, about 9.6 px, so channel 42
    // lies about 19 px away, under half of a 38 px box.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "91.50");
    EXPECT_EQ(labels[1].text, "95.50") << "the next candidate takes the skipped one's place";
    EXPECT_EQ(labels[0].box.size(), QSizeF(38, 16));

    // A selected channel that is no peak is labelled first.
    labels = fmChartStationLabels(chartScan(100, {{40, 60}, {80, 30}}), 10, size, fixedText);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].index, 10);
    // A selected channel without a point gets no label.
    labels = fmChartStationLabels(chartScan(100, {{40, 60}}, {10}), 10, size, fixedText);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].index, 40);

    // At most L labels: a chart 300 wide takes four of six peaks.
    labels = fmChartStationLabels(chartScan(100, {{5, 60}, {25, 55}, {45, 50}, {65, 45}, {85, 40}, {95, 35}}),
                                  std::nullopt, QSizeF(300, 220), fixedText);
    EXPECT_EQ(labels.size(), 4u);
}

TEST(FmScanChart, PointerPicksTheNearestChannel) {
    // Zero channels give no answer; otherwise x is clamped to the plot and rounded to the nearest
    // channel, 454 / 205 px apart at width 500.
    EXPECT_EQ(fmChartChannelAt(10, 500, 0), std::nullopt);
    EXPECT_EQ(fmChartChannelAt(34, 500, 206), 0);
    EXPECT_EQ(fmChartChannelAt(5, 500, 206), 0) << "left of the plot";
    EXPECT_EQ(fmChartChannelAt(488, 500, 206), 205);
    EXPECT_EQ(fmChartChannelAt(34 + 454.0 / 205 * 100.5, 500, 206), 101) << "a half goes up";
}

TEST(FmScannerRules, RangesSnapToTheirGrids) {
    struct Case {
        const char* from;
        const char* to;
        int step;
        std::optional<FmScanRange> range;
    };
    // Comma and point decimals both parse and spaces are trimmed; with step 20, 90.03 to 100 moves
    // its start up to 9005 and its end down to 9985. Starts below 87.5, ends above 108, reversed
    // ranges and text that is no finite number give nullopt.
    const Case cases[] = {
        {"87,5", "108", 10, FmScanRange{8750, 10800, 10}},
        {" 90.03 ", "100", 20, FmScanRange{9005, 9985, 20}},
        {"107.98", "107.99", 10, FmScanRange{10800, 10800, 10}},
        {"87,4", "108", 10, std::nullopt},
        {"108", "87.5", 10, std::nullopt},
        {"88", "108.01", 10, std::nullopt},
        {"abc", "100", 10, std::nullopt},
        {"", "100", 10, std::nullopt},
        {"inf", "100", 10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmScannerRange(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.step), c.range)
            << c.from << " " << c.to;
}

TEST(FmScannerRules, StatusAndShownPoint) {
    // Ten channels with the last two unmeasured; pass 1 and count 8 feed the progress text 8/10.
    FmScanData data = chartScan(10, {{3, 40}, {7, 50}}, {8, 9});
    data.pass = 1;
    data.count = 8;
    struct Case {
        bool available;
        bool pending;
        int status;
        const char* text;
    };
    // Availability wins over everything and pending over the status code; status 1 shows the pass
    // and count of total, and 0 gives the idle text.
    const Case cases[] = {
        {false, true, 1, "Подключите платформу с Si4741"},
        {true, true, 1, "Запуск сканирования…"},
        {true, false, 1, "Проход 1 · 8/10"},
        {true, false, 2, "Восстановление исходной станции…"},
        {true, false, 3, "Проход завершён · принято 8/10"},
        {true, false, 4, "Остановлено · исходная станция восстановлена"},
        {true, false, 5, "Ошибка сканера"},
        {true, false, 0, "Готов к сканированию"},
    };
    for (const Case& c : cases) {
        FmScanData d = data.copy({.status = c.status, .pending = c.pending});
        EXPECT_EQ(fmScannerStatus(d, c.available), QString::fromUtf8(c.text)) << c.status;
    }
    // Without a selection the strongest point wins: channel 7 at rssi 50 is 8750 + 70 = 8820.
    // Channel 9 is a gap, so selecting it shows nothing.
    EXPECT_EQ(fmScannerShownPoint(data, std::nullopt)->frequency, 8820) << "the strongest";
    EXPECT_EQ(fmScannerShownPoint(data, 3)->frequency, 8780);
    EXPECT_EQ(fmScannerShownPoint(data, 9), std::nullopt) << "an unmeasured channel";
}
