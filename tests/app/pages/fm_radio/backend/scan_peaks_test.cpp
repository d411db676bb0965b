/*
 * A table test of fmScanPeakIndices, which picks station peaks out of a scan's point list and
 * returns their indices, strongest first. The cases show these rules: a peak needs an rssi of at
 * least 10 and must stand above its neighbours by more than a shallow dip; empty entries are
 * skipped; and a point with no measured neighbours is never a peak. When two tops are equal, the
 * earlier one wins. How many channels count as near depends on the step, and a zero or negative
 * step yields nothing.
 */
#include "app/pages/fm_radio/backend/scan_peaks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zelvo;

namespace {

// A point list of these levels; -1 stands for an empty entry.
std::vector<std::optional<FmScanPoint>> levels(const std::vector<int>& rssi, int step = 10) {
    std::vector<std::optional<FmScanPoint>> points;
    for (size_t i = 0; i < rssi.size(); ++i) {
        if (rssi[i] < 0)
            points.emplace_back();
        else
            points.push_back(FmScanPoint{8750 + step * static_cast<int>(i), rssi[i], 0, 0, 0, 0});
    }
    return points;
}

} // namespace

TEST(FmScanPeaks, PicksStationsStrongestFirst) {
    struct Case {
        const char* what;
        std::vector<int> rssi;
        int step;
        std::vector<int> peaks;
    };
    const std::vector<Case> cases = {
        {"one clear top", {10, 12, 30, 12, 10}, 10, {2}},
        {"a top at the start", {30, 20, 10}, 10, {0}},
        {"a top at the end", {10, 20, 30}, 10, {2}},
        {"a dip of 3 is too shallow", {20, 17, 20}, 10, {}},
        {"a point alone in its window", {-1, -1, -1, -1, 40, -1, -1, -1, -1}, 10, {}},
        {"the lone point of the list", {40}, 10, {}},
        {"rssi 9 is never a peak", {0, 0, 9, 0, 0}, 10, {}},
        {"of two equal tops the earlier wins", {10, 30, 30, 10}, 10, {1}},
        {"two stations, strongest first", {8, 20, 8, 8, 8, 8, 8, 8, 8, 40, 8}, 10, {9, 1}},
        {"empty entries are skipped", {10, -1, 30, -1, 10}, 10, {2}},
        {"a neighbour two steps off beats a point within radius but not near", {30, 10, 35, 10}, 10, {2, 0}},
        {"step 20 looks only one channel near", {10, 30, 25, 10, 10}, 20, {1}},
        {"step 5 looks three channels near", {10, 10, 30, 12, 12, 31, 10, 10, 10, 10}, 5, {5}},
        {"step 0", {10, 12, 30, 12, 10}, 0, {}},
        {"a negative step", {10, 12, 30, 12, 10}, -10, {}},
        {"no points", {}, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // levels() gets 10 when the step is not positive, so the list itself stays well formed
        // while the function still sees the zero or negative step.
        EXPECT_EQ(fmScanPeakIndices(levels(c.rssi, c.step > 0 ? c.step : 10), c.step), c.peaks);
    }
}
