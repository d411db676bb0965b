/*
 * Formats seconds for display and runs two per-byte analyses over repeated samples of the frame
 * list, each keyed by canFrameKey. CanTimingTracker keeps, for each frame and byte position, when
 * the byte last changed. It also keeps either the gaps between changes or the change times inside
 * a window. Each sample observes every tracked byte, evaluates it against the filter and returns
 * labels and measuring flags per frame. CanByteActivity keeps a decaying change score per byte and
 * turns it into a level from 0 to just under 1. Both drop all state of a frame missing from a
 * sample, so the full list has to be passed each time.
 */
#include "app/pages/can_bus/backend/can_timing_filter.h"

#include "app/driver/decimal_words.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace zelvo {

namespace {

constexpr double kMicrosPerSecond = 1'000'000.0;
constexpr double kDecaySeconds = 1.2;
constexpr double kScoreCap = 12.0;
constexpr double kLevelScale = 3.0;
constexpr double kLevelFloor = 0.015;

int64_t micros(double seconds) {
    return std::llround(seconds * kMicrosPerSecond);
}

size_t dataLength(const CanFrame& frame) {
    return std::min(frame.data.size(), static_cast<size_t>(std::max(frame.dlc, 0)));
}

} // namespace

std::string canSeconds(double seconds) {
    // The value gets two decimals, trailing zeros and a bare point are trimmed, and the point
    // becomes a comma. For example, 1.50 gives "1,5" and 2.00 gives "2".
    std::string text = formatDecimal(seconds, 2).value_or("—");
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t end = text.size();
        while (end > point + 1 && text[end - 1] == '0')
            --end;
        if (end == point + 1)
            end = point;
        text.resize(end);
    }
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

CanTimingFilter CanTimingFilter::disabled() const {
    CanTimingFilter copy = *this;
    copy.enabled = false;
    return copy;
}

std::string CanTimingFilter::summary() const {
    // Interval mode shows interval and tolerance. Count mode shows the change range over the
    // window, for example "2–5 / 1,5 с".
    std::string text =
        mode == CanTimingMode::interval
            ? canSeconds(interval) + " ± " + canSeconds(tolerance) + " с"
            : std::to_string(minimum) + "–" + std::to_string(maximum) + " / " + canSeconds(window) + " с";
    return text + " · " + (byte ? "B" + std::to_string(*byte) : std::string("любой байт"));
}

std::string CanTimingResult::label() const {
    if (matches.empty())
        return measuring ? "Измерение…" : "Нет совпадений";
    std::string text;
    // Each match is prefixed by its byte position, and matches are joined by three blanks.
    for (const auto& [position, match] : matches) {
        if (!text.empty())
            text += "   ";
        text += "B" + std::to_string(position) + " · " + match;
    }
    return text;
}

bool CanTimingResult::accepts(const CanTimingFilter& filter) const {
    // A frame with any match always passes. One without a match passes only while measuring, and
    // only when the filter asks to show measuring frames.
    if (!matches.empty())
        return true;
    return filter.showMeasuring && measuring;
}

void CanTimingTracker::observe(TimingByte& b, const CanFrame& frame, int position, int64_t t) const {
    const int value = frame.data[static_cast<size_t>(position)];
    const bool changed = value != b.value;
    // A changed count or reception time means the frame arrived again since the last sample, so
    // the byte still counts as seen even when its value is unchanged.
    if (changed || frame.count != b.lastCount || frame.receivedAt != b.lastReceivedAt) {
        b.lastSeen = t;
        b.lastCount = frame.count;
        b.lastReceivedAt = frame.receivedAt;
    }
    if (changed) {
        b.value = value;
        if (_filter.mode == CanTimingMode::interval) {
            if (b.lastChange)
                b.gaps.push_back(t - *b.lastChange);
            while (b.gaps.size() > static_cast<size_t>(std::max(_filter.confirmations - 1, 0)))
                b.gaps.pop_front();
        } else {
            b.changes.push_back(t);
        }
        b.lastChange = t;
    }
    if (_filter.mode == CanTimingMode::count) {
        const int64_t w = micros(_filter.window);
        // Change times at or before t - window are dropped on every sample, whether or not the
        // byte changed.
        while (!b.changes.empty() && b.changes.front() <= t - w)
            b.changes.pop_front();
    }
}

std::optional<std::string> CanTimingTracker::evaluate(TimingByte& b, int64_t t) const {
    b.measuring = false;
    if (_filter.mode == CanTimingMode::interval) {
        const int64_t lo = micros(_filter.interval - _filter.tolerance);
        const int64_t hi = micros(_filter.interval + _filter.tolerance);
        // A byte silent for longer than the upper bound no longer matches; silence is counted from
        // creation until the first change. For example, interval 1.0 s and tolerance 0.1 s give
        // bounds of 900000 and 1100000 µs.
        if (t - b.lastChange.value_or(b.created) > hi)
            return std::nullopt;
        if (std::any_of(b.gaps.begin(), b.gaps.end(), [&](int64_t gap) { return gap < lo || gap > hi; }))
            return std::nullopt;
        // Until enough in-range gaps are gathered, the byte is reported as measuring rather than
        // matching.
        if (b.gaps.size() < static_cast<size_t>(std::max(_filter.confirmations - 1, 1))) {
            b.measuring = true;
            return std::nullopt;
        }
        const double mean = static_cast<double>(std::accumulate(b.gaps.begin(), b.gaps.end(), int64_t{0})) /
                            static_cast<double>(b.gaps.size());
        return "≈" + canSeconds(mean / kMicrosPerSecond) + " с";
    }
    const int64_t w = micros(_filter.window);
    // Count mode reports measuring for one full window after the byte was first tracked.
    if (t - b.created < w) {
        b.measuring = true;
        return std::nullopt;
    }
    const auto n = static_cast<int64_t>(b.changes.size());
    // A match needs the frame seen within the window and a change count between minimum and
    // maximum. For example, 3 changes in a 2 s window with range 2–5 give "3 / 2 с".
    if (t - b.lastSeen < w && n >= _filter.minimum && n <= _filter.maximum)
        return std::to_string(n) + " / " + canSeconds(_filter.window) + " с";
    return std::nullopt;
}

CanTimingResults CanTimingTracker::sample(const std::vector<CanFrame>& frames, int64_t t) {
    CanTimingResults results;
    std::unordered_set<std::string> seen;
    for (const CanFrame& frame : frames) {
        const std::string key = canFrameKey(frame);
        seen.insert(key);
        auto& positions = _bytes[key];
        const int length = static_cast<int>(dataLength(frame));
        // Positions beyond the current data length, or other than the filtered byte, lose their
        // history.
        std::erase_if(positions, [&](const auto& entry) {
            return entry.first >= length || (_filter.byte && entry.first != *_filter.byte);
        });
        CanTimingResult result;
        for (int i = 0; i < length; ++i) {
            if (_filter.byte && i != *_filter.byte)
                continue;
            auto it = positions.find(i);
            // A new position starts with the current byte, count, reception time and time t, so
            // its first observe finds no change.
            if (it == positions.end())
                it = positions
                         .emplace(i, TimingByte{frame.data[static_cast<size_t>(i)],
                                                frame.count,
                                                frame.receivedAt,
                                                t,
                                                t,
                                                std::nullopt,
                                                true,
                                                {},
                                                {}})
                         .first;
            observe(it->second, frame, i, t);
            if (auto label = evaluate(it->second, t))
                result.matches[i] = std::move(*label);
            if (it->second.measuring)
                result.measuring = true;
        }
        // Every frame gets a result, which is empty when no byte matched or measured.
        results[key] = std::move(result);
    }
    // Frames missing from this sample lose all their byte state.
    std::erase_if(_bytes, [&](const auto& entry) { return !seen.count(entry.first); });
    return results;
}

CanActivityLevels CanByteActivity::sample(const std::vector<CanFrame>& frames, int64_t nowUs) {
    CanActivityLevels levels;
    std::unordered_set<std::string> seen;
    for (const CanFrame& frame : frames) {
        const std::string key = canFrameKey(frame);
        seen.insert(key);
        const auto previous = _samples.find(key);
        const bool hasPrevious = previous != _samples.end();
        // dt is the number of seconds since this key's previous sample, clamped at zero.
        const double dt =
            hasPrevious ? std::max(0.0, static_cast<double>(nowUs - previous->second.time) / kMicrosPerSecond)
                        : 0.0;
        const double decay = std::exp(-dt / kDecaySeconds);
        const size_t length = dataLength(frame);
        ByteSample next{{frame.data.begin(), frame.data.begin() + static_cast<std::ptrdiff_t>(length)},
                        std::vector<double>(length, 0.0),
                        nowUs};
        std::vector<double> frameLevels(length, 0.0);
        for (size_t i = 0; i < length; ++i) {
            // Positions new to this key start from score 0, as do all positions on a key's first
            // sample.
            if (hasPrevious && i < previous->second.bytes.size()) {
                const double changed = next.bytes[i] != previous->second.bytes[i] ? 1.0 : 0.0;
                // The old score decays by exp(-dt / 1.2) and each change adds 1, capped at 12. For
                // example, a change right after a score of 0 gives score 1 and level 1 -
                // exp(-1/3), about 0.28.
                next.scores[i] = std::min(previous->second.scores[i] * decay + changed, kScoreCap);
            }
            const double level = 1.0 - std::exp(-next.scores[i] / kLevelScale);
            // Levels below 0.015 show as 0, and a score of 12 gives about 0.98.
            frameLevels[i] = level < kLevelFloor ? 0.0 : level;
        }
        _samples[key] = std::move(next);
        levels[key] = std::move(frameLevels);
    }
    // Keys missing from this sample are forgotten, so a frame that returns starts again with zero
    // scores.
    std::erase_if(_samples, [&](const auto& entry) { return !seen.count(entry.first); });
    return levels;
}

} // namespace zelvo
