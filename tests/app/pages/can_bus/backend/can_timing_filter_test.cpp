/*
 * Tests the CAN timing filter in its interval and count modes. Each test feeds a CanTimingTracker
 * one frame per sample for a single identifier and reads the result under that identifier's key.
 * One tracker is kept across calls to run, so successive runs continue one timeline. Each result's
 * label, matches and accepts(filter) are checked. The file also covers canSeconds, filter
 * summaries, and CanByteActivity levels, which fade after one change and saturate under steady
 * change.
 */
#include "app/pages/can_bus/backend/can_timing_filter.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Timestamps here are microseconds, so a 100 ms step is kSecond / 10.
constexpr int64_t kSecond = 1'000'000;

// One identifier whose frames arrive at every sample; `set` gives its data.
struct Feed {
    // Standard identifier 0x7E8 is 2024 in decimal, which is why results are read under "0:2024".
    // Byte 0 starts at 0 and bytes 1–3 stay fixed.
    CanFrame frame{CanIdType::standard, 0x7E8, 4, {}, 0, {0, 0x11, 0x22, 0x33}, {}};

    // Each call stands for a new frame: count rises by one, receivedAt moves on by 1 µs, and dlc
    // follows the data length.
    std::vector<CanFrame> next(std::vector<uint8_t> data) {
        frame.data = std::move(data);
        frame.dlc = static_cast<int>(frame.data.size());
        ++frame.count;
        frame.receivedAt += CanMicroseconds{1};
        return {frame};
    }
    std::vector<CanFrame> same() { return next(frame.data); }
};

// Samples every 100 ms from `from` to `to`; byte 0 becomes `value(t)`.
template <class Value>
CanTimingResult run(CanTimingTracker& tracker, Feed& feed, int64_t from, int64_t to, Value value) {
    CanTimingResult last;
    // The range is inclusive of `to`, so run(..., 0, 5 * kSecond, ...) takes 51 samples: 0, 0.1 s,
    // … 5 s.
    for (int64_t t = from; t <= to; t += kSecond / 10) {
        std::vector<uint8_t> data = feed.frame.data;
        data[0] = value(t);
        last = tracker.sample(feed.next(data), t).at("0:2024");
    }
    return last;
}

} // namespace

TEST(CanTimingFilterTest, TextsOfSecondsAndSummaries) {
    // canSeconds uses a comma as the decimal separator and drops trailing zeros, so 1.05 gives
    // "1,05" and 100 gives "100".
    const std::pair<double, const char*> seconds[] = {{5, "5"},       {0.5, "0,5"},    {0.25, "0,25"},
                                                      {0.05, "0,05"}, {100, "100"},    {0, "0"},
                                                      {1.05, "1,05"}, {299.9, "299,9"}};
    for (const auto& [value, text] : seconds)
        EXPECT_EQ(canSeconds(value), text) << value;
    EXPECT_EQ(CanTimingFilter{}.summary(), "5 ± 0,5 с · любой байт");
    CanTimingFilter count;
    count.mode = CanTimingMode::count;
    count.byte = 3;
    EXPECT_EQ(count.summary(), "1–2 / 10 с · B3");
    count.enabled = true;
    // disabled() returns a copy with enabled cleared and the other settings kept, byte 3 among
    // them.
    EXPECT_FALSE(count.disabled().enabled);
    EXPECT_EQ(count.disabled().byte, 3);
}

TEST(CanTimingFilterTest, IntervalModeConfirmsARhythmAndLetsItGo) {
    CanTimingFilter filter;
    filter.enabled = true;
    CanTimingTracker tracker(filter);
    Feed feed;
    // Byte 0 toggles every 5 s, from 5 s on, until 15 s.
    const auto toggling = [](int64_t t) {
        // At t = 12 s, 12 / 5 = 2 gives 0. From 15 s on, the cap of 3 keeps byte 0 at 1. The
        // changes therefore fall at 5, 10 and 15 s.
        return static_cast<uint8_t>(std::min<int64_t>(t / (5 * kSecond), 3) % 2);
    };
    // The changes at 5 s and then 10 s still leave the tracker measuring; the third change, at 15
    // s, brings the match.
    EXPECT_EQ(run(tracker, feed, 0, 5 * kSecond, toggling).label(), "Измерение…");
    EXPECT_EQ(run(tracker, feed, 51 * kSecond / 10, 10 * kSecond, toggling).label(), "Измерение…");
    const CanTimingResult matched = run(tracker, feed, 101 * kSecond / 10, 15 * kSecond, toggling);
    EXPECT_EQ(matched.label().rfind("B0 · ≈5", 0), 0u) << matched.label();
    EXPECT_EQ(matched.matches.size(), 1u) << "the constant bytes never match";
    EXPECT_TRUE(matched.accepts(filter));

    // The last change is at 15 s. The match still holds at 20.5 s, which is 5 + 0,5 s later, and
    // is gone in the samples from 20.6 s.
    EXPECT_FALSE(run(tracker, feed, 151 * kSecond / 10, 205 * kSecond / 10, toggling).matches.empty())
        << "5.5 s after the last change the match still holds";
    const CanTimingResult gone = run(tracker, feed, 206 * kSecond / 10, 21 * kSecond, toggling);
    EXPECT_EQ(gone.label(), "Нет совпадений");
    EXPECT_FALSE(gone.accepts(filter));
}

TEST(CanTimingFilterTest, FastBytesNeverMatchAndNarrowFiltersSeeNothing) {
    CanTimingFilter filter;
    filter.enabled = true;
    CanTimingTracker tracker(filter);
    Feed feed;
    // Byte 0 changes every 2 s, far outside 5 ± 0,5 s.
    const auto everyTwo = [](int64_t t) { return static_cast<uint8_t>(t / (2 * kSecond)); };
    EXPECT_TRUE(run(tracker, feed, 0, 30 * kSecond, everyTwo).matches.empty());

    filter.byte = 5;
    CanTimingTracker narrow(filter);
    // When byte 5 is asked of a 4-byte frame, the very first sample already reports no matches
    // instead of measuring.
    const CanTimingResult result = narrow.sample(feed.same(), 0).at("0:2024");
    EXPECT_EQ(result.label(), "Нет совпадений");
    EXPECT_FALSE(result.accepts(filter)) << "a frame of DLC 4 has no B5";

    filter.byte.reset();
    filter.showMeasuring = false;
    CanTimingTracker hidden(filter);
    // With showMeasuring off, the result still reports measuring, but accepts turns it down.
    const CanTimingResult measuring = hidden.sample(feed.same(), 0).at("0:2024");
    EXPECT_TRUE(measuring.measuring);
    EXPECT_FALSE(measuring.accepts(filter));
}

TEST(CanTimingFilterTest, CountModeCountsChangesInTheWindow) {
    CanTimingFilter filter;
    filter.enabled = true;
    filter.mode = CanTimingMode::count;
    CanTimingTracker tracker(filter);
    Feed feed;
    const auto changesAt = [](std::vector<int64_t> times) {
        // Byte 0 equals the number of listed times at or before t, so it steps up by one at each
        // listed time.
        return [times](int64_t t) {
            return static_cast<uint8_t>(
                std::count_if(times.begin(), times.end(), [t](int64_t c) { return c <= t; }));
        };
    };
    const auto value = changesAt({3 * kSecond, 12 * kSecond, 14 * kSecond, 15 * kSecond});
    // Before 10 s the window is not yet full, so the tracker keeps measuring despite the change at
    // 3 s.
    EXPECT_EQ(run(tracker, feed, 0, 99 * kSecond / 10, value).label(), "Измерение…");
    EXPECT_EQ(run(tracker, feed, 10 * kSecond, 119 * kSecond / 10, value).label(), "B0 · 1 / 10 с");
    // At 14 s the window holds the changes at 12 and 14 s but no longer the one at 3 s: that is 2
    // changes, within 1–2.
    EXPECT_EQ(run(tracker, feed, 12 * kSecond, 14 * kSecond, value).label(), "B0 · 2 / 10 с");
    // At 15 s the changes at 12, 14 and 15 s make 3, above the maximum of 2.
    EXPECT_EQ(run(tracker, feed, 141 * kSecond / 10, 15 * kSecond, value).label(), "Нет совпадений");

    // No new frame for the length of the window: the label goes.
    CanTimingTracker quiet(filter);
    std::vector<CanFrame> frames = feed.same();
    for (int64_t t = 0; t <= 10 * kSecond; t += kSecond)
        quiet.sample(feed.next({static_cast<uint8_t>(t == 10 * kSecond), 0, 0, 0}), t);
    // This resends the 10 s frame unchanged, with the same count and receivedAt.
    frames = {feed.frame};
    EXPECT_EQ(quiet.sample(frames, 15 * kSecond).at("0:2024").label(), "B0 · 1 / 10 с");
    // At 20 s, a full 10 s window after the last frame, the label goes.
    EXPECT_EQ(quiet.sample(frames, 20 * kSecond).at("0:2024").label(), "Нет совпадений");
}

TEST(CanByteActivityTest, OneChangeFadesAndSteadyChangeSaturates) {
    CanByteActivity activity;
    Feed feed;
    EXPECT_EQ(activity.sample(feed.same(), 0).at("0:2024"), std::vector<double>(4, 0.0));
    const std::vector<double> once =
        activity.sample(feed.next({1, 0x11, 0x22, 0x33}), kSecond / 10).at("0:2024");
    // A single change at 0.1 s puts byte 0 near 0.28, while the unchanged bytes stay at 0.
    EXPECT_NEAR(once[0], 0.28, 0.01);
    EXPECT_EQ(once[1], 0.0);
    EXPECT_GT(activity.sample(feed.same(), 36 * kSecond / 10).at("0:2024")[0], 0.0);
    // The level is still above zero at 3.6 s and reaches zero by 3.9 s.
    EXPECT_EQ(activity.sample(feed.same(), 39 * kSecond / 10).at("0:2024")[0], 0.0);

    std::vector<double> levels;
    // 200 changes at 100 ms spacing, starting at 4 s, bring byte 0 close to 0.98.
    for (int i = 0; i < 200; ++i)
        levels = activity
                     .sample(feed.next({static_cast<uint8_t>(i), 0x11, 0x22, 0x33}),
                             4 * kSecond + i * kSecond / 10)
                     .at("0:2024");
    EXPECT_NEAR(levels[0], 0.98, 0.01);

    activity.clear();
    // After clear(), this sample shows no activity even though every byte differs from before.
    EXPECT_EQ(activity.sample(feed.next({9, 9, 9, 9}), 30 * kSecond).at("0:2024"),
              std::vector<double>(4, 0.0));
}
