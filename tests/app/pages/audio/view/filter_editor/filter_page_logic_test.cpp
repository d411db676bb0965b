/*
 * Checks the filter page's widget-free helpers. These cover how available outputs cluster into
 * groups, which outputs stay visible as availability and grouping change, and which groups the
 * group editor offers an output. They also cover output names and selection labels, the page
 * metrics for a width and text scale, and how a channel card looks when selected, active or muted.
 * Expected values are worked numbers, so a change in any helper's rule shows up here.
 */
#include "app/pages/audio/view/filter_editor/filter_channel_card.h"
#include "app/pages/audio/view/filter_editor/filter_page_logic.h"
#include "app/pages/audio/view/filter_editor/filter_page_parts.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Outputs 2i and 2i + 1 in group i + 1, the digital pair in group 7.
std::vector<int> pairedGroups() {
    return getDefaultGroup(true);
}

std::vector<int> allOutputs() {
    // All fourteen outputs, 0 to 13, used as the case where every output is available.
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}

} // namespace

TEST(FilterPageLogic, ClustersFollowTheGroupsInTheOrderOfTheirFirstOutput) {
    // With the default pairing the fourteen outputs form seven clusters of two.
    EXPECT_EQ(filterChannelClusters(allOutputs(), pairedGroups()).size(), 7u);
    std::vector<int> groups = pairedGroups();
    groups[1] = 0; // output 1 alone; output 0 alone in group 1
    groups[5] = 1; // group 1 gains output 5... and keeps output 0
    const std::vector<int> available = {0, 1, 2, 3, 4, 5, 12, 13};
    // The groups now run 0→1, 1→0, 2,3→2, 4→3, 5→1 and 12,13→7, and outputs 6 to 11 are not
    // available. Clusters follow the order of their first output: group 1 gives {0, 5}, ungrouped
    // 1 stands alone, then {2, 3}, then 4 alone because its partner moved, then {12, 13}.
    const auto clusters = filterChannelClusters(available, groups);
    ASSERT_EQ(clusters.size(), 5u);
    EXPECT_EQ(clusters[0], (std::vector<int>{0, 5}));
    EXPECT_EQ(clusters[1], (std::vector<int>{1}));
    EXPECT_EQ(clusters[2], (std::vector<int>{2, 3}));
    EXPECT_EQ(clusters[3], (std::vector<int>{4}));
    EXPECT_EQ(clusters[4], (std::vector<int>{12, 13}));
}

TEST(FilterPageLogic, VisibleSetFollowsAvailabilityAndWholeGroups) {
    const std::vector<int> four = {0, 1, 2, 3, 12, 13};
    const std::vector<int> twelve = allOutputs();
    // First build: every available output; 4..11 leave and come back shown.
    OutputSet visible = filterVisibleUpkeep({}, {}, twelve);
    EXPECT_EQ(visible.size(), 14u);
    visible = filterVisibleUpkeep(visible, twelve, four);
    EXPECT_EQ(visible, (OutputSet{0, 1, 2, 3, 12, 13}));
    // Growing back to every output shows all fourteen again, so outputs that only went unavailable
    // are not remembered as hidden.
    EXPECT_EQ(filterVisibleUpkeep(visible, four, twelve).size(), 14u);

    const std::vector<int> groups = pairedGroups();
    // Hiding one member of a group hides the group; showing shows it.
    visible = filterToggleChannels(visible, {0}, four, groups);
    EXPECT_EQ(visible, (OutputSet{2, 3, 12, 13}));
    visible = filterToggleChannels(visible, {1}, four, groups);
    EXPECT_EQ(visible, (OutputSet{0, 1, 2, 3, 12, 13}));
    // A half-shown group is shown whole.
    EXPECT_EQ(filterToggleChannels({0, 2}, {0, 1}, four, groups), (OutputSet{0, 1, 2}));

    // Regrouping: a group is shown whole when any member was; hidden pairs stay hidden.
    std::vector<int> ungrouped(kChannelListLength, 0);
    ungrouped[4] = ungrouped[5] = 3;
    ungrouped[6] = ungrouped[7] = 4;
    // Outputs 4 and 5 share group 3, so a visible 4 brings in 5. Output 0 has group 0, meaning no
    // group, so it stays alone.
    EXPECT_EQ(filterSynchronizeGroups({4}, twelve, ungrouped), (OutputSet{4, 5}));
    EXPECT_EQ(filterSynchronizeGroups({0}, twelve, ungrouped), (OutputSet{0}));
}

TEST(FilterPageLogic, GroupEditorOffersWhatTheGroupRuleAllows) {
    const std::vector<int> groups = pairedGroups();
    const std::vector<std::string> names = defaultGroupNames();
    // Output 0 is in group 1 with output 1. It is offered "no group" plus groups 1 to 6, and only
    // "no group" and its own group are enabled. Labels carry the group name and a count.
    const auto forOutput0 = filterGroupChoices(0, groups, names);
    ASSERT_EQ(forOutput0.size(), 7u);
    EXPECT_EQ(forOutput0[0].label, QString::fromUtf8("Без группы"));
    EXPECT_EQ(forOutput0[1].label, QString::fromUtf8("Group 1 · 2/2"));
    EXPECT_TRUE(forOutput0[1].selected);
    for (const auto& c : forOutput0)
        EXPECT_EQ(c.enabled, c.group <= 1) << c.group;

    const auto forOutput12 = filterGroupChoices(12, groups, names);
    // The digital output 12 is offered just "no group" and group 7, whose label uses the SPDIF
    // name.
    ASSERT_EQ(forOutput12.size(), 2u);
    EXPECT_EQ(forOutput12[0].group, 0);
    EXPECT_EQ(forOutput12[1].group, 7);
    EXPECT_EQ(forOutput12[1].label, QString::fromUtf8("SPDIF · 2/2"));
}

TEST(FilterPageLogic, NamesAndSelectionLabels) {
    std::vector<std::optional<std::string>> names(kOutputCount);
    names[3] = "Sub";
    // An unnamed output falls back to "Channel n", where n is one-based. A set name is used as
    // given.
    EXPECT_EQ(filterOutputName(0, names), QStringLiteral("Channel 1"));
    EXPECT_EQ(filterOutputName(3, names), QStringLiteral("Sub"));
    EXPECT_EQ(filterChannelSelectionLabel(0, filterOutputName(0, names)),
              QString::fromUtf8("Channel 1 · CH 1"));
    // Digital outputs get a bare "SPDIF L" label instead of the name-and-CH form.
    EXPECT_EQ(filterChannelSelectionLabel(12, filterOutputName(12, names)), QStringLiteral("SPDIF L"));
}

TEST(FilterPageLogic, MetricsFollowWidthAndTextScale) {
    struct Case {
        double width, scaled12;
        bool editing;
        bool narrow;
        double minHeight, controls, tabBox;
    };
    // In these cases 720 is wide and 719 narrow, and narrow pages need 570 of content height
    // rather than 560. Text scale 36 against 12 raises controls from 206 to 494 and the tab box
    // from 201 to 489. At scale 6 the controls stay at 206 while the tab box drops to 129. Editing
    // adds 48 to the content height (1184 to 1232).
    const Case cases[] = {
        {720, 12, false, false, 560, 206, 201},   {719, 12, false, true, 570, 206, 201},
        {1300, 36, false, false, 1184, 494, 489}, {1300, 36, true, false, 1232, 494, 489},
        {700, 6, false, true, 570, 206, 129},
    };
    for (const Case& c : cases) {
        const FilterPageMetrics m = filterPageMetrics(c.width, 0, c.scaled12, c.editing);
        EXPECT_EQ(m.narrow, c.narrow) << c.width;
        EXPECT_DOUBLE_EQ(m.contentHeight, c.minHeight) << c.width << " " << c.scaled12;
        EXPECT_DOUBLE_EQ(m.controlsHeight, c.controls) << c.scaled12;
        EXPECT_DOUBLE_EQ(m.tabBoxHeight, c.tabBox) << c.scaled12;
    }
    // With an available height of 800 the content height is 780 rather than the minimum, and the
    // band strip is 48.
    EXPECT_DOUBLE_EQ(filterPageMetrics(1300, 800, 12, false).contentHeight, 780);
    EXPECT_DOUBLE_EQ(filterPageMetrics(1300, 800, 12, false).bandStripHeight, 48);
    // A 1280-wide page gives cards about 80.67 wide, while 600 wide falls back to the 60 given.
    EXPECT_DOUBLE_EQ(filterBandCardWidth(1280, 60), 80.66666666666667);
    EXPECT_DOUBLE_EQ(filterBandCardWidth(600, 60), 60);
}

TEST(FilterChannelCardLook, MutedAndActiveCardsAreFramedAsSelected) {
    const AppPalette dark(false);
    const QColor own = previewChannelColor(3, dark);
    const QColor muted = FilterPageColors(dark).muted();
    // The flags are selected, active and muted, in that order. An idle card has no background and
    // uses the output's own colour.
    const auto idle = filterChannelCardLook(3, false, false, false, dark);
    EXPECT_FALSE(idle.background.isValid());
    EXPECT_EQ(idle.color, own);
    // A selected card gets a border of its own colour at 65% opacity. The active card gets the
    // full colour at width 1.6.
    EXPECT_EQ(filterChannelCardLook(3, true, false, false, dark).border, withOpacity(own, 0.65));
    const auto active = filterChannelCardLook(3, true, true, false, dark);
    EXPECT_EQ(active.border, own);
    EXPECT_DOUBLE_EQ(active.borderWidth, 1.6);
    const auto mutedIdle = filterChannelCardLook(3, false, false, true, dark);
    EXPECT_EQ(mutedIdle.color, muted);
    // A muted card switches to the muted colour and gets a 12% tint of it as background.
    EXPECT_EQ(mutedIdle.background, withOpacity(muted, 0.12));
    EXPECT_DOUBLE_EQ(mutedIdle.borderWidth, 1.0) << "thicker only for the active output";
}
