/*
 * Tests the planning function that takes the settings table, a selected section and a query. It
 * decides which section panels show and which settings each holds, which ports get camera timers,
 * whether the status panel and interface card appear, and the hit count. A second test checks the
 * value texts for sliders, USB delays, board temperature and platform time. Each case starts from
 * a fresh default table with only its listed parameters changed.
 */
#include "app/pages/settings/view/settings_list_plan.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

struct Expected {
    // Maps each section id to the indices of the settings it shows.
    std::map<QString, std::vector<int>> sections;
    std::vector<int> cameraTimers;
    bool status;
    bool card;
    int hits;
};

void expectPlan(const SettingsListPlan& plan, const Expected& e) {
    // The sections are rebuilt as a map keyed by id, so their order in the plan does not matter to
    // the check.
    std::map<QString, std::vector<int>> shown;
    for (const auto& s : plan.sections)
        shown[s.section->id] = s.settings;
    EXPECT_EQ(shown, e.sections);
    EXPECT_EQ(plan.cameraTimers, e.cameraTimers);
    EXPECT_EQ(plan.statusPanel, e.status);
    EXPECT_EQ(plan.interfaceCard, e.card);
    EXPECT_EQ(plan.hits, e.hits);
}

} // namespace

// Camera timers are the ports that pass, whatever the section; only the
// camera panel shows and counts them.
TEST(SettingsListPlan, SectionsCardsAndHitsFollowTheSectionTheQueryAndThePortModes) {
    struct Case {
        const char* name;
        QString section;
        QString query;
        std::map<int, int> values; // changes from the defaults
        Expected expected;
    };
    // Hits add up shown settings, the status panel, the card, and camera timers only when the
    // camera panel is shown. "usb in all" gives 5 + 2 + 1 timer = 8. "a section alone" gives 6
    // even with timer 2, because its timer is not counted. "port 1 at the camera" gives 4 + 1 = 5,
    // and "system" gives 1 + status = 2.
    const std::vector<Case> cases = {
        {"usb in all",
         "all",
         "usb",
         {},
         {{{"usb", {9, 10, 16, 17, 32}}, {"exchange", {34, 35}}, {"camera", {}}}, {2}, false, false, 8}},
        {"time", "all", "время", {}, {{}, {}, true, false, 1}},
        {"theme", "all", "тема", {}, {{{"displays", {25, 26, 27}}}, {}, false, true, 4}},
        {"raw options are searched", "all", "pause", {}, {{{"playback", {3}}}, {}, false, false, 1}},
        {"port 1 at the camera",
         "camera",
         "",
         {{9, 3}, {10, 0}},
         {{{"camera", {12, 13, 14, 15}}}, {1}, false, false, 5}},
        {"no camera timer without the camera mode", "camera", "usb", {{10, 1}}, {{}, {}, false, false, 0}},
        {"a section alone",
         "triggers",
         "",
         {},
         {{{"triggers", {19, 20, 21, 22, 23, 24}}}, {2}, false, false, 6}},
        {"interface alone", "interface", "", {}, {{}, {2}, false, true, 1}},
        {"system", "system", "", {}, {{{"system", {18}}}, {2}, true, false, 2}},
        {"nothing", "all", "нет такого", {}, {{}, {}, false, false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsTable table = makeGeneralSettings();
        for (auto [n, v] : c.values)
            table[static_cast<size_t>(n)].value = v;
        // The plan is rebuilt from scratch on each call, from the table, section and query.
        const SettingsListPlan plan = planSettingsList(table, c.section, c.query);
        expectPlan(plan, c.expected);
        // The plan is empty only when no section, no status panel and no card is shown.
        EXPECT_EQ(plan.empty(), c.expected.sections.empty() && !c.expected.status && !c.expected.card);
    }
}

TEST(SettingsListPlan, ValueTextsOfSlidersTimersAndTheStatusPanel) {
    const SettingsTable table = makeGeneralSettings();
    // Parameter 14 reads as a divider, "÷ 2". Parameter 31 is in tenths of a volt, so 110 becomes
    // 11.0 and 125 becomes 12.5. Parameter 15 has no unit, and a unit follows the number after a
    // space.
    EXPECT_EQ(sliderValueText(table[14], 14, 2), QStringLiteral("÷ 2"));
    EXPECT_EQ(sliderValueText(table[31], 31, 110), QStringLiteral("11.0 В"));
    EXPECT_EQ(sliderValueText(table[31], 31, 125), QStringLiteral("12.5 В"));
    EXPECT_EQ(sliderValueText(table[15], 15, 20), QStringLiteral("20"));
    Parameter withUnit = table[29];
    withUnit.unit = QStringLiteral("%");
    EXPECT_EQ(sliderValueText(withUnit, 29, 16), QStringLiteral("16 %"));

    // Delays drop trailing zeros (30.0 gives 30, 0.125 stays as it is), and a missing delay shows
    // a no-data text.
    const std::vector<std::pair<std::optional<double>, QString>> delays = {
        {2.5, "2.5 с"},   {30.0, "30 с"},     {0.0, "0 с"},
        {45.5, "45.5 с"}, {0.125, "0.125 с"}, {std::nullopt, "Нет данных"}};
    for (const auto& [seconds, text] : delays)
        EXPECT_EQ(usbDelayText(seconds), text);

    EXPECT_EQ(boardTemperatureText(25.5), QStringLiteral("25.5 °C"));
    // The time comes first, as two-digit hours and minutes, then two spaces, then the date with
    // two-digit day and month and a four-digit year.
    EXPECT_EQ(platformTimeText(QDateTime(QDate(2026, 7, 15), QTime(9, 5, 7))),
              QStringLiteral("09:05  15.07.2026"));
}
