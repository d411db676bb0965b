/*
 * Checks the home layout rules: which form and design size fit an area at a text scale, and sizes
 * that follow the text scale. It also covers when trim knobs stack, screw positions, the meters'
 * decibel texts and how the meter scale drops labels as it narrows.
 */
#include "app/components/controls/meter_geometry.h"
#include "app/pages/home/view/home_layout.h"

#include <QFont>
#include <gtest/gtest.h>

namespace zelvo {
namespace {

using namespace home_layout;

TEST(HomeLayout, ChoiceOfLayoutFollowsTheAreaAndTheTextScale) {
    struct Case {
        double w, h, s;
        Form form;
        QSize design;
        double scale;
    } cases[] = {
        {899, 800, 1, Form::narrow, QSize(600, 800), 1},
        {900, 800, 1, Form::desktop, QSize(900, 800), 1},
        {1200, 500, 1, Form::desktop, QSize(1656, 690), 500.0 / 690},
        {1300, 800, 1.5, Form::desktop, QSize(1682, 1035), 800.0 / 1035},
        {500, 350, 1, Form::narrow, QSize(500, 400), 350.0 / 400},
        {1300, 0, 1, Form::none, QSize(), 1},
    };
    // Below 900 px wide the narrow form is used. A wide, low area keeps its aspect, so 1200 x 500
    // gets a design 690 high and 1656 wide, drawn at 500 / 690. Text scale 1.5 lifts the height to
    // 1035 and the width to 1035 * 1300 / 800, about 1682; zero height chooses no form.
    for (const Case& c : cases) {
        const Choice choice = choose(c.w, c.h, c.s);
        EXPECT_EQ(choice.form, c.form) << c.w << "x" << c.h;
        EXPECT_EQ(choice.design, c.design) << c.w << "x" << c.h;
        EXPECT_NEAR(choice.scale, c.scale, 1e-9) << c.w << "x" << c.h;
    }
}

TEST(HomeLayout, SizesThatGrowWithTheTextScale) {
    EXPECT_EQ(sourceTileHeight(true, 1.5), 132);
    EXPECT_EQ(sourceTileHeight(true, 0.8), 112);
    EXPECT_EQ(sourceTileHeight(false, 1.5), 35);
    EXPECT_EQ(narrowMetersPanelHeight(1.5), 79);
    EXPECT_EQ(switchDividerHeight(true, 1.5), 60);
    EXPECT_EQ(switchDividerHeight(false, 1.5), 30);
    EXPECT_EQ(transportDiameter(true, true), 38);
    EXPECT_EQ(transportDiameter(false, true), 32);
    EXPECT_EQ(transportDiameter(true, false), 64);
    EXPECT_EQ(transportDiameter(false, false), 54);
}

TEST(HomeLayout, RegulatorsStackTheTrimsOnlyWhenRoomy) {
    // Stacking needs both width and height: 320 x 300 stacks, while 290 high or 309 wide does not.
    EXPECT_FALSE(regulatorsStacked(320, 290));
    EXPECT_TRUE(regulatorsStacked(320, 300));
    EXPECT_FALSE(regulatorsStacked(309, 400));
    // A cell too low for any knob still gets one of size 0.
    EXPECT_EQ(cellKnobSize(100, 20, true, 1), 0);
    // 30 px value text: (200 - (1.05 * 30 + 26 + 8)) / 0.84.
    EXPECT_NEAR(cellKnobSize(500, 200, true, 1), (200 - 65.5) / 0.84, 1e-9);
    EXPECT_EQ(cellKnobSize(90, 400, false, 1), 90);
    // Trim knobs are capped at 164 and shrink to 0 when the height is too small.
    EXPECT_EQ(trimKnobSize(300, 1000), 164);
    EXPECT_NEAR(trimKnobSize(300, 322), 100, 1e-9);
    EXPECT_EQ(trimKnobSize(300, 100), 0);
}

TEST(HomeLayout, ScrewsSitSevenPixelsInFromEachCorner) {
    const auto screws = screwCentres(QSizeF(200, 100));
    EXPECT_EQ(screws[0], QPointF(7, 7));
    EXPECT_EQ(screws[1], QPointF(193, 7));
    EXPECT_EQ(screws[2], QPointF(7, 93));
    EXPECT_EQ(screws[3], QPointF(193, 93));
}

TEST(HomeLevelMeterTexts, DecibelsOfALevel) {
    struct Case {
        double level;
        const char* home;
        const char* source;
    } cases[] = {
        {0, "-60 дБ или ниже", "≤-60 dB"}, {-0.5, "-60 дБ или ниже", "≤-60 dB"},
        {1, "0.0 дБ", "0.0 dB"},           {1.7, "0.0 дБ", "0.0 dB"},
        {0.5, "-30.0 дБ", "-30.0 dB"},     {0.25, "-45.0 дБ", "-45.0 dB"},
    };
    // The level maps linearly onto -60 to 0 dB as 60 * (level - 1), so 0.5 gives -30 and 0.25
    // gives -45. Levels at or below 0 show the floor text, and levels above 1 show 0.0.
    for (const Case& c : cases) {
        EXPECT_EQ(homeMeterDbText(c.level), QString::fromUtf8(c.home)) << c.level;
        EXPECT_EQ(sourceMeterDbText(c.level), QString::fromUtf8(c.source)) << c.level;
    }
}

TEST(HomeLevelMeterTexts, TheScaleDropsLabelsAsItNarrowsButKeepsThree) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    const auto& sets = scaleLabelSets();
    // Set 0 holds seven labels and set 1 four. A width that just fits seven keeps them, one pixel
    // less falls to four, and any width below that of four, even 0, keeps three.
    const double seven = requiredWidth(sets[0], font);
    const double four = requiredWidth(sets[1], font);
    ASSERT_GT(seven, four);
    EXPECT_EQ(scaleLabelsFor(seven, font).size(), 7);
    EXPECT_EQ(scaleLabelsFor(seven - 1, font).size(), 4);
    EXPECT_EQ(scaleLabelsFor(four - 1, font).size(), 3);
    EXPECT_EQ(scaleLabelsFor(0, font).size(), 3);
    // Larger text needs more room for the same set.
    QFont large = font;
    large.setPixelSize(14);
    EXPECT_LT(scaleLabelsFor(seven, large).size(), 7);
}

} // namespace
} // namespace zelvo
