/*
 * Checks the loudness compensation model. LoudnessResponse turns a switch, the loudness
 * parameters, a volume from 0 to 60 and a mute flag into an attenuation in dB and a per-frequency
 * low and high shelf boost. computeLoudnessCurves samples those boosts into plot lists whose scale
 * maximum depends only on the parameters. loudnessCurvesChange decides when the curves need
 * recomputing. The on helper builds an active response on the default parameters.
 */
#include "app/pages/audio/backend/loudness_response.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelvo;

namespace {

constexpr Loundess kDefaults{};
constexpr double kTolerance = 5e-4;

LoudnessResponse on(int volume, Loundess loudness = kDefaults) {
    return LoudnessResponse(true, loudness, volume);
}

} // namespace

TEST(LoudnessResponse, AttenuationFollowsTheVolumeScale) {
    // Attenuation is 0 at full volume 60 and rises as the volume falls, reaching the 50 dB cap at
    // volume 10 and staying there below it.
    const std::pair<int, double> cases[] = {{60, 0},      {59, 0.867},  {41, 17.072}, {40, 18.303},
                                            {20, 36.606}, {19, 38.936}, {11, 48.574}, {10, 50},
                                            {3, 50},      {0, 50}};
    for (auto [volume, db] : cases)
        EXPECT_NEAR(on(volume).attenuationDb(), db, kTolerance) << volume;
}

TEST(LoudnessResponse, DefaultsGiveTheKnownBoosts) {
    EXPECT_NEAR(on(30).correctionDb(20), 3.995, kTolerance);
    EXPECT_NEAR(on(30).correctionDb(20000), 1.115, kTolerance);
    // The last two arguments select the low and high shelves. At 20 kHz the high shelf alone gives
    // 1.105 dB, so the low shelf still adds 0.01 dB there.
    EXPECT_NEAR(on(30).correctionDb(20000, false, true), 1.105, kTolerance);
    EXPECT_NEAR(on(1).correctionDb(20), 8.954, kTolerance);
    EXPECT_NEAR(on(1).correctionDb(20000), 2.288, kTolerance);
}

TEST(LoudnessResponse, InactiveOrNeutralSettingsGiveNoCorrection) {
    struct Case {
        const char* name;
        LoudnessResponse response;
        bool low = true, high = true;
    };
    // Each case must give zero correction at every test frequency. A negative volume is clamped to
    // 0, so it counts as inactive like volume 0.
    const Case cases[] = {
        {"volume 0", on(0)},
        {"muted", LoudnessResponse(true, kDefaults, 30, true)},
        {"switched off", LoudnessResponse(false, kDefaults, 30)},
        {"volume 60", on(60)},
        {"levels 0", on(30, Loundess{15, 0, 14000, 0})},
        {"no shelf", on(30), false, false},
        {"negative volume", on(-5)},
    };
    for (const Case& c : cases) {
        for (double f : {20.0, 100.0, 1000.0, 20000.0})
            EXPECT_NEAR(c.response.correctionDb(f, c.low, c.high), 0, 1e-9) << c.name << " at " << f;
    }
    // The attenuation depends on the volume alone, not on the switch.
    EXPECT_NEAR(LoudnessResponse(false, kDefaults, 20).attenuationDb(), 36.606, kTolerance)
        << "the attenuation stays whatever the switch says";
}

TEST(LoudnessResponse, InputsAreClampedBeforeUse) {
    // Volume is clamped to 0..60, and the correction frequency to 20..20000 Hz.
    EXPECT_EQ(on(75).volume(), 60);
    EXPECT_EQ(on(-3).volume(), 0);
    EXPECT_FALSE(on(-3).active());
    EXPECT_DOUBLE_EQ(on(30).correctionDb(5), on(30).correctionDb(20));
    EXPECT_DOUBLE_EQ(on(30).correctionDb(30000), on(30).correctionDb(20000));
    // The low corner frequency is raised to at least 10 and the levels are capped at 96, as the
    // equal pairs show.
    EXPECT_DOUBLE_EQ(on(30, Loundess{5, 50, 14000, 50}).correctionDb(40),
                     on(30, Loundess{10, 50, 14000, 50}).correctionDb(40));
    EXPECT_DOUBLE_EQ(on(30, Loundess{15, 50, 14000, 200}).correctionDb(15000),
                     on(30, Loundess{15, 50, 14000, 96}).correctionDb(15000));
}

TEST(LoudnessCurves, ScaleMaximumDependsOnTheParametersAlone) {
    const std::pair<Loundess, double> cases[] = {{kDefaults, 12},
                                                 {Loundess{15, 96, 14000, 96}, 24},
                                                 {Loundess{60, 96, 7000, 96}, 30},
                                                 {Loundess{15, 0, 14000, 0}, 12}};
    for (auto [loudness, maxDb] : cases) {
        EXPECT_EQ(loudnessScaleMax(loudness), maxDb) << loudness.freqL << " " << loudness.lvlL;
        EXPECT_EQ(computeLoudnessCurves(on(30, loudness)).maxDb, maxDb);
        // The maximum stays the same when only the volume changes, so a plot scale built from it
        // does not jump as the volume moves.
        EXPECT_EQ(computeLoudnessCurves(on(40, loudness)).maxDb, maxDb)
            << "the volume moves, the scale stays";
    }
}

TEST(LoudnessCurves, PointsRunAlongTheLogAxis) {
    const LoudnessResponse response = on(30);
    const LoudnessCurves curves = computeLoudnessCurves(response);
    // Each list has 241 points with x running from 0 to 1 along the log axis.
    for (const auto& list : {curves.low, curves.high, curves.total}) {
        ASSERT_EQ(list->size(), 241u);
        EXPECT_EQ(list->front().x(), 0);
        EXPECT_EQ(list->back().x(), 1);
    }
    // The axis midpoint is the geometric mean of 20 Hz and 20 kHz, as expected on a log scale.
    EXPECT_NEAR(loudnessAxisFrequency(0.5), 20 * std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(curves.total->front().y(), 3.995, kTolerance);
    EXPECT_NEAR(curves.high->back().y(), 1.105, kTolerance);
    // Point 120 is x = 0.5, and the low list holds the low shelf alone.
    EXPECT_NEAR((*curves.low)[120].y(), response.correctionDb(loudnessAxisFrequency(0.5), true, false),
                1e-12);
}

TEST(LoudnessCurves, RecomputedOnlyWhenTheirInputsChange) {
    EXPECT_FALSE(loudnessCurvesChange(on(30), on(30)));
    EXPECT_TRUE(loudnessCurvesChange(on(30), on(40)));
    EXPECT_TRUE(loudnessCurvesChange(on(30), LoudnessResponse(false, kDefaults, 30)));
    EXPECT_TRUE(loudnessCurvesChange(on(30), on(30, Loundess{15, 50, 14100, 50})));
    // Two inactive responses at the same volume give the same flat curves, even though their
    // switch and mute flags differ.
    EXPECT_FALSE(loudnessCurvesChange(LoudnessResponse(false, kDefaults, 30),
                                      LoudnessResponse(true, kDefaults, 30, true)))
        << "both inactive at the same volume";
}
