/*
 * Checks the filter preview model from a single biquad up to a whole channel. It covers
 * BiQuadraticFilter gains at known frequencies and its Linkwitz-Riley cascades, then the warped
 * logarithmic preview axis and its inverse. It then checks how a PreviewChannel turns its bands
 * and crossovers into filters and samples their combined response. Last come the clamping done by
 * the copyWith editors, the demo channels and the resets. The crossover and channelWith helpers
 * build shared const objects on the default bands, so each case changes one crossover.
 */
#include "app/pages/audio/backend/biquad_filter.h"
#include "app/pages/audio/backend/filter_preview_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace zelvo {
namespace {

using Options = BiQuadraticFilter::Options;

// Each expected value is a textbook gain: -6.0206 dB is half amplitude at a Linkwitz-Riley corner,
// and -3.0103 dB is half power at a Butterworth corner. A peak with no boost is flat everywhere,
// and a first-order high-pass at 0 Hz reports the -100 dB floor exactly.
TEST(BiQuadraticFilterTest, ResponsesAtTheirKnownPoints) {
    struct Case {
        const char* name;
        BiQuadraticFilter filter;
        double frequency;
        double db;
        double tolerance;
    } cases[] = {
        {"LR4 low-pass at its corner",
         {1000, DspFilterType::linkwitzRileyLowPass, Options{.order = 4}},
         1000,
         -6.0206,
         1e-3},
        {"LR4 high-pass at its corner",
         {1000, DspFilterType::linkwitzRileyHighPass, Options{.order = 4}},
         1000,
         -6.0206,
         1e-3},
        {"peak +6 dB at f0", {1000, DspFilterType::peak, Options{.q = 2.5, .boost = 6}}, 1000, 6.0, 1e-9},
        {"flat peak", {1000, DspFilterType::peak, Options{.q = 2.5}}, 137, 0.0, 1e-9},
        {"flat peak at f0", {1000, DspFilterType::peak, Options{.q = 2.5}}, 1000, 0.0, 1e-9},
        {"off", {1000, DspFilterType::off}, 5000, 0.0, 0},
        {"Butterworth low-pass at its corner",
         {2000, DspFilterType::butterworthLowPass},
         2000,
         -3.0103,
         1e-3},
        {"first-order low-pass at DC", {100, DspFilterType::lowPassFirst}, 0, 0.0, 1e-9},
        {"first-order high-pass at DC", {100, DspFilterType::highPassFirst}, 0, -100.0, 0},
    };
    // The case name is streamed into the failure message so a failing row can be identified.
    for (const auto& c : cases)
        EXPECT_NEAR(c.filter.logResult(c.frequency), c.db, c.tolerance) << c.name;
    // A notch has a true zero at its centre, so only an upper bound is checked rather than an
    // exact figure.
    EXPECT_LT(BiQuadraticFilter(1000, DspFilterType::bandStop, Options{.q = 1}).logResult(1000), -100)
        << "a notch is deep at its centre";
}

// A Linkwitz-Riley filter of order n is built as n/2 biquad sections kept in cascade, while its
// own coefficients stay neutral.
TEST(BiQuadraticFilterTest, LinkwitzRileyCascadesAndTheirOrderCheck) {
    const BiQuadraticFilter lr4(1000, DspFilterType::linkwitzRileyLowPass, Options{.order = 4});
    // LR4 is two Butterworth second-order sections, each at Q 1/sqrt(2).
    ASSERT_EQ(lr4.cascade.size(), 2u);
    EXPECT_NEAR(lr4.cascade[0].q, 0.7071, 1e-4);
    EXPECT_EQ(lr4.b0, 1.0) << "its own coefficients stay the identity";
    // LR6 is a third-order Butterworth squared: two Q 1 sections, plus the two coincident
    // first-order poles merged into one biquad with Q 0.5.
    const BiQuadraticFilter lr6(1000, DspFilterType::linkwitzRileyHighPass, Options{.order = 6});
    ASSERT_EQ(lr6.cascade.size(), 3u);
    EXPECT_NEAR(lr6.cascade[0].q, 1.0, 1e-12);
    EXPECT_EQ(lr6.cascade[2].q, 0.5);
    EXPECT_EQ(BiQuadraticFilter(1000, DspFilterType::linkwitzRileyLowPass).cascade.size(), 1u);
    // Odd orders, zero and orders above 10 must each throw, and the message text is checked as
    // well as the exception type.
    for (int order : {3, 0, 12}) {
        try {
            BiQuadraticFilter(1000, DspFilterType::linkwitzRileyLowPass, Options{.order = order});
            ADD_FAILURE() << "order " << order << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "LR requires an even order 2..10");
        }
    }
}

// A Q of zero must not produce a NaN or infinity, and shelves ignore Q: 0.3 and 7 give identical
// curves.
TEST(BiQuadraticFilterTest, ZeroQAndShelfQ) {
    const BiQuadraticFilter bandPass(1000, DspFilterType::bandPass, Options{.q = 0});
    EXPECT_TRUE(std::isfinite(bandPass.logResult(1000)));
    const BiQuadraticFilter shelfA(300, DspFilterType::lowShelf, Options{.q = 0.3, .boost = 6});
    const BiQuadraticFilter shelfB(300, DspFilterType::lowShelf, Options{.q = 7, .boost = 6});
    for (double f : {30.0, 300.0, 3000.0})
        EXPECT_DOUBLE_EQ(shelfA.logResult(f), shelfB.logResult(f));
    // Well below a +6 dB low shelf the gain has settled close to the full boost.
    EXPECT_NEAR(shelfA.logResult(20), 6.0, 0.1);
    // A high shelf with no Q given still reaches about its full cut by 20 kHz and stays flat near
    // 20 Hz.
    const BiQuadraticFilter high(3000, DspFilterType::highShelf, Options{.boost = -6});
    EXPECT_NEAR(high.logResult(20000), -6.0, 0.2);
    EXPECT_NEAR(high.logResult(20), 0.0, 0.01);
}

// The axis maps 20 Hz to 0 and 20 kHz to 1, and clamps beyond both ends. It is warped away from a
// plain log scale: a pure log axis would put 1 kHz near 0.566, but here it sits at 0.6891.
TEST(PreviewAxisTest, WarpedLogarithmicAxis) {
    struct Case {
        double frequency, position;
    } cases[] = {{10, 0}, {20, 0}, {25000, 1}, {1000, 0.6891}, {100, 0.3223}, {632.5, 0.625}};
    for (auto c : cases)
        EXPECT_NEAR(previewPosition(c.frequency), c.position, 1e-4) << c.frequency;
    EXPECT_NEAR(previewFrequency(0.5), 279.85, 0.01);
    // Positions outside 0..1 clamp to the axis ends instead of extrapolating.
    EXPECT_DOUBLE_EQ(previewFrequency(-0.2), 20.0);
    EXPECT_NEAR(previewFrequency(1.3), 20000.0, 1e-9);
    // The round trip must hold to a relative 1e-12 across the range, so the two functions are
    // exact inverses.
    for (double f : {20.0, 33.3, 440.0, 9876.5, 20000.0})
        EXPECT_NEAR(previewFrequency(previewPosition(f)), f, f * 1e-12);
}

// The slope, type and order are passed as they are, with no checks, so cases can give mismatched
// or out-of-range combinations.
PreviewCrossoverRef crossover(int slope, std::optional<DspFilterType> type, std::optional<int> order,
                              bool enabled = true) {
    return std::make_shared<const PreviewCrossover>(
        PreviewCrossover{1000, slope, type, 0.71, order, enabled});
}

// When no low-pass is given, a disabled 12 dB/oct one is used, so it adds no filter.
PreviewChannelRef channelWith(PreviewCrossoverRef highPass, PreviewCrossoverRef lowPass = nullptr) {
    return std::make_shared<const PreviewChannel>(defaultPreviewBands(), highPass,
                                                  lowPass ? lowPass : crossover(12, std::nullopt, 2, false));
}

// An LR crossover whose order the biquad filter would reject (3, or 12) gives no sections instead
// of throwing. A Butterworth order is split into second-order sections plus one first-order
// section when the order is odd. An order past the cascade limit is capped at four sections, and
// with no order the order comes from slope / 6.
TEST(PreviewChannelTest, CrossoverSections) {
    struct Case {
        const char* name;
        PreviewCrossoverRef crossover;
        std::vector<DspFilterType> types;
    } cases[] = {
        {"LR 18 dB/oct", crossover(18, DspFilterType::linkwitzRileyHighPass, 3), {}},
        {"LR 72 dB/oct", crossover(72, DspFilterType::linkwitzRileyHighPass, 12), {}},
        {"LR 24 dB/oct",
         crossover(24, DspFilterType::linkwitzRileyHighPass, 4),
         {DspFilterType::linkwitzRileyHighPass}},
        {"device order 3",
         crossover(18, DspFilterType::butterworthHighPass, 3),
         {DspFilterType::butterworthHighPass, DspFilterType::highPassFirst}},
        {"device order 1", crossover(6, std::nullopt, 1), {DspFilterType::highPassFirst}},
        {"device order 0", crossover(0, std::nullopt, 0), {}},
        {"device order beyond the cascade", crossover(6, std::nullopt, 2147483647),
         std::vector<DspFilterType>(4, DspFilterType::butterworthHighPass)},
        {"slope only, 18 dB/oct",
         crossover(18, std::nullopt, std::nullopt),
         {DspFilterType::butterworthHighPass, DspFilterType::highPassFirst}},
        {"disabled", crossover(24, std::nullopt, 4, false), {}},
    };
    for (const auto& c : cases) {
        std::vector<DspFilterType> types;
        const auto channel = channelWith(c.crossover);
        for (const auto& f : channel->filters())
            types.push_back(f.type);
        EXPECT_EQ(types, c.types) << c.name;
    }
    // With the order derived from 24 dB/oct, the Butterworth fourth order splits into sections at
    // the standard Q values 0.5412 and 1.3066.
    const auto demo = channelWith(crossover(24, std::nullopt, std::nullopt));
    ASSERT_EQ(demo->filters().size(), 2u);
    EXPECT_NEAR(*demo->filters()[0].butterworthSectionQ, 0.5412, 1e-4);
    EXPECT_NEAR(*demo->filters()[1].butterworthSectionQ, 1.3066, 1e-4);
    // An LR crossover stays one filter entry that carries its whole order, unlike the Butterworth
    // split.
    EXPECT_EQ(channelWith(crossover(24, DspFilterType::linkwitzRileyHighPass, 4))->filters()[0].order, 4);
}

// Low-pass and band-pass bands count even at 0 dB, because they shape the response whatever their
// gain. A peak counts only with gain, and shelves at 0 dB, disabled bands and type off drop out.
TEST(PreviewChannelTest, BandsContributeOnlyWhenTheyShapeTheResponse) {
    auto bands = defaultPreviewBands();
    bands[0] = bands[0]->copyWith({.type = DspFilterType::lowPass});
    bands[1] = bands[1]->copyWith({.type = DspFilterType::bandPass});
    bands[2] = bands[2]->copyWith({.gain = 3});
    bands[3] = bands[3]->copyWith({.gain = 3, .enabled = false});
    bands[4] = bands[4]->copyWith({.type = DspFilterType::highShelf});
    bands[5] = bands[5]->copyWith({.gain = 3, .type = DspFilterType::off});
    // The two trailing arguments are the equalizer switch and the channel gain in dB.
    const PreviewChannel active(bands, crossover(12, std::nullopt, 2), crossover(12, std::nullopt, 2, false),
                                true, 2);
    EXPECT_EQ(active.filters().size(), 4u) << "low-pass, band-pass, +3 dB peak, high-pass crossover";
    // With the equalizer switched off, every band is skipped but the crossover stays.
    const PreviewChannel bypassed(bands, crossover(12, std::nullopt, 2),
                                  crossover(12, std::nullopt, 2, false), false, 2);
    ASSERT_EQ(bypassed.filters().size(), 1u) << "only the crossover";
    // Far above the high-pass corner the crossover is flat, so the response equals the 2 dB
    // channel gain.
    EXPECT_NEAR(bypassed.responseAt(20000), 2.0, 1e-3) << "its gain above the high-pass";
}

// The response is sampled at 721 points, where index i sits at previewFrequency(i / 720). The
// vector is computed once and the same reference is returned on later calls.
TEST(PreviewChannelTest, ResponseIsSampledOnceAlongTheAxis) {
    auto bands = defaultPreviewBands();
    bands[7] = bands[7]->copyWith({.gain = -6});
    const PreviewChannel channel(bands, crossover(24, DspFilterType::linkwitzRileyHighPass, 4),
                                 crossover(18, std::nullopt, 3), true, 1.5);
    const auto& response = channel.response();
    ASSERT_EQ(response.size(), 721u);
    EXPECT_EQ(&channel.response(), &response) << "kept for the record's life";
    // Every tenth sample is checked against a direct evaluation, to confirm the index-to-frequency
    // mapping.
    for (size_t i = 0; i < response.size(); i += 10)
        EXPECT_NEAR(response[i], channel.responseAt(previewFrequency(i / 720.0)), 1e-9) << i;
    EXPECT_NEAR(response.front(), channel.responseAt(20), 1e-9);
    EXPECT_NEAR(response.back(), channel.responseAt(20000), 1e-9);
    // With no bands and both crossovers disabled, every sample is the channel gain. Index 360 is
    // the middle of the axis.
    const PreviewChannel flat({}, crossover(12, std::nullopt, 2, false),
                              crossover(12, std::nullopt, 2, false), true, -4);
    EXPECT_EQ(flat.response()[360], -4.0);
}

// Each copyWith clamps the changed value: frequency to 20..20000, gain up to 12, Q to 0.1..10.
TEST(PreviewChannelTest, CopiesClampWhatTheEditorChanges) {
    const PreviewBand band{1000, 0, 2.5, DspFilterType::peak, true};
    struct Case {
        PreviewBand::Change change;
        double frequency, gain, q;
    } cases[] = {
        {{.frequency = 5}, 20, 0, 2.5},  {{.frequency = 30000}, 20000, 0, 2.5},
        {{.gain = 13.7}, 1000, 12, 2.5}, {{.q = 0.01}, 1000, 0, 0.1},
        {{.q = 25}, 1000, 0, 10},
    };
    for (const auto& c : cases) {
        const auto copy = band.copyWith(c.change);
        EXPECT_EQ(copy->frequency, c.frequency);
        EXPECT_EQ(copy->gain, c.gain);
        EXPECT_EQ(copy->q, c.q);
    }
    const PreviewCrossover device{70, 12, DspFilterType::butterworthHighPass, 0.71, 2, false};
    // For a crossover with an order, a new slope sets order = slope / 6, so 30 gives 5. The slope
    // itself is not clamped, as 200 shows.
    EXPECT_EQ(device.copyWith({.slope = 30})->order, 5);
    EXPECT_EQ(device.copyWith({.slope = 200})->slope, 200);
    // An order that disagrees with the slope (2 against 24 dB/oct) is recomputed from the slope on
    // any copy, even an empty change.
    const PreviewCrossover disagreeing{70, 24, std::nullopt, 0.71, 2, false};
    EXPECT_EQ(disagreeing.copyWith({})->order, 4);
    // A crossover with only a slope keeps no order after an edit, while its frequency still clamps
    // to 20.
    const PreviewCrossover slopeOnly{70, 24, std::nullopt, 0.71, std::nullopt, true};
    EXPECT_EQ(slopeOnly.copyWith({.slope = 30})->order, std::nullopt);
    EXPECT_EQ(slopeOnly.copyWith({.frequency = 1})->frequency, 20);

    // The constructor stores a gain of -20 unclamped, but copyWith clamps the gain to -12.
    const PreviewChannel direct(defaultPreviewBands(), defaultPreviewHighPass(), defaultPreviewLowPass(),
                                true, -20);
    EXPECT_EQ(direct.gain(), -20);
    EXPECT_EQ(direct.copyWith({.gain = -20})->gain(), -12);
}

// demo(n) gives different channels per index: band gains, crossover corners and the high-pass
// order differ between 0 and 13.
TEST(PreviewChannelTest, DemonstrationAndResets) {
    const auto zero = PreviewChannel::demo(0);
    EXPECT_EQ(zero->bands()[5]->gain, -3);
    EXPECT_EQ(zero->bands()[9]->gain, 2);
    EXPECT_EQ(zero->highPass()->frequency, 65);
    EXPECT_EQ(zero->lowPass()->frequency, 18000);
    const auto last = PreviewChannel::demo(13);
    EXPECT_EQ(last->bands()[5]->gain, -2);
    EXPECT_EQ(last->bands()[9]->gain, 1);
    EXPECT_EQ(last->highPass()->frequency, 182);
    EXPECT_EQ(last->lowPass()->frequency, 13450);
    EXPECT_EQ(last->highPass()->order, std::nullopt);

    // resetEqualizer zeroes the gain and band gains and re-enables the equalizer. It keeps the
    // crossover objects themselves, so pointer equality holds.
    const auto edited = zero->copyWith({.eqEnabled = false, .gain = 4});
    const auto eqReset = edited->resetEqualizer();
    EXPECT_EQ(eqReset->gain(), 0);
    EXPECT_TRUE(eqReset->eqEnabled());
    EXPECT_EQ(eqReset->highPass(), edited->highPass()) << "crossovers untouched";
    EXPECT_EQ(eqReset->bands()[5]->gain, 0);
    // resetCrossovers does the opposite: it keeps the edited gain of 4 and restores the default
    // crossovers, a 70 Hz high-pass and a Butterworth low-pass.
    const auto crossReset = edited->resetCrossovers();
    EXPECT_EQ(crossReset->gain(), 4);
    EXPECT_EQ(crossReset->highPass()->frequency, 70);
    EXPECT_EQ(crossReset->lowPass()->type, DspFilterType::butterworthLowPass);
}

} // namespace
} // namespace zelvo
