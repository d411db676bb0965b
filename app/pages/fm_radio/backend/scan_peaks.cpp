/*
 * Finds the station peaks in one scan pass. Each point with enough rssi is checked against a
 * window of channels on both sides: a close neighbour that beats it rules it out, and it must
 * stand clear of the lowest point on each side. The surviving indices are then ordered by rssi,
 * strongest first.
 */
#include "app/pages/fm_radio/backend/scan_peaks.h"

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kMinPeakRssi = 10;
constexpr int kMinProminence = 4;
constexpr int kMinRadius = 2;
// Widths in 10 kHz units: the window a peak must top (±400 kHz) and the
// neighbourhood that must not beat it (±200 kHz, less one channel).
constexpr int kWindowWidth = 40;
constexpr int kNearWidth = 20;

// Rounds up for positive operands: 40 / 10 gives (40 + 9) / 10 = 4, and 40 / 20 gives 2.
int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

std::vector<int> fmScanPeakIndices(const std::vector<std::optional<FmScanPoint>>& points, int step) {
    std::vector<int> peaks;
    if (step <= 0)
        return peaks;
    // Widths become channel counts for the step. Step 10 gives radius 4 and near 1. Step 5 gives
    // radius 8 and near 3. Step 20 gives radius max(2, 2) = 2 and near max(1, 0) = 1.
    const int radius = std::max(kMinRadius, ceilDiv(kWindowWidth, step));
    const int near = std::max(1, ceilDiv(kNearWidth, step) - 1);
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        const auto& here = points[static_cast<size_t>(i)];
        if (!here || here->rssi < kMinPeakRssi)
            continue;
        bool beaten = false;
        std::optional<int> leftMin, rightMin;
        for (int j = std::max(0, i - radius); j <= std::min(n - 1, i + radius) && !beaten; ++j) {
            const auto& other = points[static_cast<size_t>(j)];
            if (j == i || !other)
                continue;
            // On an equal rssi the left point wins, so a flat top of two or more channels yields
            // one peak only.
            if (std::abs(j - i) <= near && (other->rssi > here->rssi || (other->rssi == here->rssi && j < i)))
                beaten = true;
            auto& side = j < i ? leftMin : rightMin;
            side = side ? std::min(*side, other->rssi) : other->rssi;
        }
        // A point needs a measured neighbour on each side inside the window, except at the list's
        // ends. A point with none on either side, such as the only point of a one-entry list, is
        // never a peak.
        if (beaten || (!leftMin && i != 0) || (!rightMin && i != n - 1) || (!leftMin && !rightMin))
            continue;
        if ((leftMin && here->rssi - *leftMin < kMinProminence) ||
            (rightMin && here->rssi - *rightMin < kMinProminence))
            continue;
        peaks.push_back(i);
    }
    // The stable sort keeps equal-rssi peaks in channel order.
    std::stable_sort(peaks.begin(), peaks.end(), [&points](int a, int b) {
        return points[static_cast<size_t>(a)]->rssi > points[static_cast<size_t>(b)]->rssi;
    });
    return peaks;
}

} // namespace zelvo
