#pragma once

#include "app/pages/can_bus/backend/can_model.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelvo {

enum class CanTimingMode : uint8_t { interval, count };

// The settings of the change-timing filter: look for data bytes that change
// in a rhythm (interval ± tolerance, confirmed by several changes) or a given
// number of times within a sliding window. Times in seconds.
struct CanTimingFilter {
    bool enabled = false;
    bool showMeasuring = true;
    CanTimingMode mode = CanTimingMode::interval;
    std::optional<int> byte; // none: every byte
    double interval = 5.0;
    double tolerance = 0.5;
    double window = 10.0;
    int confirmations = 3;
    int minimum = 1;
    int maximum = 2;

    CanTimingFilter disabled() const;
    // "5 ± 0,5 с · любой байт", "1–2 / 10 с · B3".
    std::string summary() const;
    bool operator==(const CanTimingFilter&) const = default;
};

// The result for one frame: labels of the matching byte positions, and
// whether an examined byte is still being measured.
struct CanTimingResult {
    std::map<int, std::string> matches;
    bool measuring = false;

    std::string label() const;
    // Whether the frame stays visible while the filter is on.
    bool accepts(const CanTimingFilter& filter) const;
    bool operator==(const CanTimingResult&) const = default;
};

using CanTimingResults = std::unordered_map<std::string, CanTimingResult>;

// The running measurement of one filter over successive samples of the frame
// list. Times are whole microseconds of the caller's monotonic clock; what it
// sees is the state at each sample, so repeated identical data is no change.
class CanTimingTracker {
public:
    explicit CanTimingTracker(CanTimingFilter filter) : _filter(filter) {}

    const CanTimingFilter& filter() const { return _filter; }
    // One result per frame of the list; measurements of keys missing from the
    // list are dropped.
    CanTimingResults sample(const std::vector<CanFrame>& frames, int64_t nowUs);

private:
    struct TimingByte {
        int value;
        int64_t lastCount;
        CanTimePoint lastReceivedAt;
        int64_t created;
        int64_t lastSeen;
        std::optional<int64_t> lastChange;
        bool measuring = true;
        std::deque<int64_t> gaps;
        std::deque<int64_t> changes;
    };
    void observe(TimingByte& b, const CanFrame& frame, int position, int64_t t) const;
    std::optional<std::string> evaluate(TimingByte& b, int64_t t) const;

    CanTimingFilter _filter;
    std::unordered_map<std::string, std::map<int, TimingByte>> _bytes;
};

// Seconds with at most two decimals, trailing zeros dropped, a decimal comma:
// 5 → "5", 0.5 → "0,5", 0.05 → "0,05".
std::string canSeconds(double seconds);

using CanActivityLevels = std::unordered_map<std::string, std::vector<double>>;

// How recently and how often each data byte changed: a score per byte that
// grows by one per change seen between samples, decays with a 1.2 s time
// constant and is capped at 12, shown as a level 0..1.
class CanByteActivity {
public:
    CanActivityLevels sample(const std::vector<CanFrame>& frames, int64_t nowUs);
    void clear() { _samples.clear(); }

private:
    struct ByteSample {
        std::vector<uint8_t> bytes;
        std::vector<double> scores;
        int64_t time;
    };
    std::unordered_map<std::string, ByteSample> _samples;
};

} // namespace zelvo
