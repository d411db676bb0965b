/*
 * Tests the pure knob geometry: the pointer angle with its central dead zone, KnobTurn turning
 * pointer travel into whole 6° detents with a carried remainder, the endless pointer's lit tick,
 * the arc tick angles and fractions, and the metal disc's hairline count. Angles follow screen
 * coordinates with y growing downward, so they grow clockwise and -90° is the top.
 */
#include "app/components/controls/knob_geometry.h"
#include "app/components/controls/metal_disc.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

constexpr double kDegree = kKnobPi / 180.0;
constexpr double kSize = 100.0;

// A pointer on a circle around the knob's centre, as a drag would give it.
QPointF onCircle(double degrees, double radius = 40.0) {
    // Positive degrees go clockwise on screen, because y grows downward.
    return {kSize / 2 + radius * std::cos(degrees * kDegree),
            kSize / 2 + radius * std::sin(degrees * kDegree)};
}

std::optional<double> at(double degrees, double radius = 40.0) {
    return knobPointerAngle(onCircle(degrees, radius), kSize);
}

} // namespace

TEST(KnobGeometry, PointerAngleGrowsClockwiseAndHasADeadZone) {
    // For a 100-unit knob the dead zone ends between 11.9 and 12.1 units from the centre.
    EXPECT_FALSE(knobPointerAngle({kSize / 2 + 11.9, kSize / 2}, kSize).has_value());
    ASSERT_TRUE(knobPointerAngle({kSize / 2 + 12.1, kSize / 2}, kSize).has_value());
    EXPECT_NEAR(*knobPointerAngle({kSize / 2, kSize / 2 + 30}, kSize), kKnobPi / 2,
                1e-12); // below: clockwise
    EXPECT_NEAR(*knobPointerAngle({kSize / 2, kSize / 2 - 30}, kSize), -kKnobPi / 2, 1e-12);
}

TEST(KnobGeometry, AFastSweepReportsWholeDetentsAndKeepsTheRemainder) {
    KnobTurn turn;
    // From 0° to 20° are three 6° detents with 2° left; 2° + 4° makes one more with nothing left;
    // going back 20° gives -3 with -2° left.
    turn.begin(at(0));
    EXPECT_EQ(turn.rotate(at(20), false), 3);
    EXPECT_NEAR(turn.remainder(), 2 * kDegree, 1e-9);
    EXPECT_EQ(turn.rotate(at(24), false), 1); // 2 + 4 degrees
    EXPECT_NEAR(turn.remainder(), 0.0, 1e-9);
    EXPECT_EQ(turn.rotate(at(4), false), -3); // back by 20
    EXPECT_NEAR(turn.remainder(), -2 * kDegree, 1e-9);

    // A new drag drops what the last one left.
    turn.begin(at(4));
    // begin dropped the -2° left by the previous drag, so 4° alone is no detent.
    EXPECT_EQ(turn.remainder(), 0.0);
    EXPECT_EQ(turn.rotate(at(8), false), 0);
}

TEST(KnobGeometry, SixDegreesOfPointerTravelAreOneDetentDespiteRounding) {
    for (double start : {0.0, 17.0, 33.3, 90.0, 178.0, -120.0}) {
        KnobTurn turn;
        turn.begin(at(start));
        // A turn of exactly 6° must give one detent even though the round trip through cosine and
        // sine may land a hair short or long.
        EXPECT_EQ(turn.rotate(at(start + 6), false), 1) << start;
        turn.begin(at(start));
        EXPECT_EQ(turn.rotate(at(start - 6), false), -1) << start;
    }
}

TEST(KnobGeometry, CrossingTheLeftSideIsASmallTurn) {
    KnobTurn up;
    up.begin(at(177));
    // From 177° to -179° counts as +4° across the ±180° seam, not -356°; another 4° makes 8°, one
    // detent with 2° left.
    EXPECT_EQ(up.rotate(at(-179), false), 0); // +4 degrees across the seam
    EXPECT_EQ(up.rotate(at(-175), false), 1); // +8 in all
    EXPECT_NEAR(up.remainder(), 2 * kDegree, 1e-9);

    KnobTurn down;
    down.begin(at(-177));
    // -177° to 177° is likewise -6°, one detent back.
    EXPECT_EQ(down.rotate(at(177), false), -1);
}

TEST(KnobGeometry, PassingThroughTheDeadZoneReanchorsWithoutAJump) {
    KnobTurn turn;
    turn.begin(at(0));
    EXPECT_EQ(turn.rotate(at(3), false), 0);
    // Radius 5 lies in the dead zone, which forgets the anchor but keeps the 3° already turned, as
    // the last step shows: 3° + 7° = 10°, one detent.
    EXPECT_EQ(turn.rotate(at(3, 5.0), false), 0); // into the dead zone: the anchor is forgotten
    EXPECT_EQ(turn.rotate(at(180), false), 0);    // out on the far side: only anchors
    EXPECT_EQ(turn.rotate(at(187), false), 1);    // 3 + 7 degrees of real turning
}

TEST(KnobGeometry, AFullEndlessTurnGivesSixtyDetentsAndLightsTheSameTick) {
    KnobTurn turn;
    turn.begin(at(-90));
    const int startTick = knobLitEndlessTick(turn.visualAngle(), 60);
    int total = 0;
    // 72 steps of 5° make 360°, which is 60 detents; with the endless flag the visual angle
    // follows and returns to the start's tick.
    for (int i = 1; i <= 72; ++i)
        total += turn.rotate(at(-90 + 5.0 * i), true);
    EXPECT_EQ(total, 60);
    EXPECT_EQ(knobLitEndlessTick(turn.visualAngle(), 60), startTick);

    KnobTurn keyed;
    keyed.step(1, true);
    EXPECT_EQ(knobLitEndlessTick(keyed.visualAngle(), 60), 1);
    // The net steps are 1, then -1, which wraps to tick 59, then 60, back to tick 0.
    keyed.step(-2, true);
    EXPECT_EQ(knobLitEndlessTick(keyed.visualAngle(), 60), 59);
    keyed.step(61, true);
    EXPECT_EQ(knobLitEndlessTick(keyed.visualAngle(), 60), 0);

    KnobTurn arc;
    // Without the endless flag the visual angle stays at 0.
    arc.step(5, false);
    EXPECT_EQ(arc.visualAngle(), 0.0);
}

TEST(KnobGeometry, ArcTicksLightUpToTheValueFromTheLowerLeft) {
    // Arc ticks 0 to 54 run 5° apart from 135° to 405°; the lit counts below match 1 + t × 54 for
    // these values.
    EXPECT_NEAR(knobArcTickAngle(0), 135 * kDegree, 1e-12);
    EXPECT_NEAR(knobArcTickAngle(54), 405 * kDegree, 1e-12);
    auto litCount = [](double t) {
        int n = 0;
        for (int i = 0; i < kKnobArcTicks; ++i)
            n += knobArcTickLit(i, t);
        return n;
    };
    EXPECT_EQ(litCount(0.0), 1); // the first tick is lit at the minimum
    EXPECT_EQ(litCount(0.5), 28);
    EXPECT_EQ(litCount(1.0), 55);

    EXPECT_EQ(knobFraction(80, 0, 60), 1.0); // out of range: the arc's end
    EXPECT_EQ(knobFraction(-3, 0, 60), 0.0);
    EXPECT_EQ(knobFraction(15, 0, 60), 0.25);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(knobFraction(5, 5, 5), 0.0);
    EXPECT_NEAR(knobPointerDotAngle(1.0, 0, false), 405 * kDegree, 1e-12);
    EXPECT_NEAR(knobPointerDotAngle(0.3, 0, true), -90 * kDegree, 1e-12);
    // Endless ticks start at the top, -90°, 6° apart for 60 ticks, so tick 15 lands at 0°.
    EXPECT_NEAR(knobEndlessTickAngle(15, 60), 0.0, 1e-12); // a quarter turn from the top
}

TEST(MetalDisc, HairlinesFollowTheRadiusWithinBounds) {
    // These pairs fit four hairlines per unit of radius rounded up, kept between 8 and 90.
    const std::pair<double, int> cases[] = {{2, 8}, {2.1, 9}, {10, 40}, {22.5, 90}, {30, 90}, {0, 8}};
    for (auto [radius, lines] : cases)
        EXPECT_EQ(metalDiscHairlineCount(radius), lines) << radius;
}
