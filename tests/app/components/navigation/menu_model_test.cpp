/*
 * Checks the navigation menu model: the order of groups and entries, which entries have
 * sub-sections, how alias routes fold onto a menu entry, and which section is selected for a given
 * panel route, route argument and current route. The model's functions are called directly with
 * literal inputs, and their results are compared with literal tables. No widgets are created.
 */
#include "app/components/navigation/menu_model.h"
#include "app/components/navigation/settings_tools.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Reduces sections to their ids, so whole lists compare in one EXPECT_EQ with their order kept.
std::vector<QString> ids(const std::vector<SettingsSection>& sections) {
    std::vector<QString> result;
    for (const SettingsSection& s : sections)
        result.push_back(s.id);
    return result;
}

} // namespace

TEST(MenuModel, GroupsAndEntriesInOrder) {
    // Entries of all groups are flattened into (title, route) pairs, so their order across group
    // boundaries is checked too.
    const auto& groups = menuGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "Аудио");
    EXPECT_EQ(groups[1].title, "Автомобиль");
    EXPECT_EQ(groups[2].title, "Система");
    std::vector<std::pair<QString, QString>> entries;
    for (const MenuGroup& group : groups)
        for (const MenuEntry& entry : group.entries)
            entries.emplace_back(entry.title, entry.route);
    const std::vector<std::pair<QString, QString>> expected = {
        {"Главная", "/"},
        {"Тонкомпенсация", "/loudness"},
        {"Аудиоканалы", "/channel_filter"},
        {"FM радио", "/fmRadio"},
        {"Моя машина", "/mycar"},
        {"Кнопки и энкодеры", "/external_control"},
        {"Диагностика", "/diagnostics"},
        {"Платформа", "/platform"},
        {"Настройки", "/base_settings"},
    };
    EXPECT_EQ(entries, expected);
}

TEST(MenuModel, SubSectionsOfTheThreeEntries) {
    // Only the settings, platform and diagnostics entries have sub-sections, and each list must
    // come in exactly this order.
    EXPECT_EQ(ids(menuChildren("/base_settings")),
              (std::vector<QString>{"all", "interface", "playback", "tablet", "usb", "camera", "triggers",
                                    "displays", "power", "exchange", "system"}));
    EXPECT_EQ(ids(menuChildren("/platform")), (std::vector<QString>{"tool-connection", "tool-information",
                                                                    "tool-update", "tool-firmwareMaker"}));
    const auto diagnostics = menuChildren("/diagnostics");
    EXPECT_EQ(ids(diagnostics),
              (std::vector<QString>{"tool-console", "tool-registers", "tool-log", "can-bus"}));
    // A tool section takes its icon from the matching SettingsTool and has no setting indices. The
    // CAN bus section has a title but an empty subtitle.
    EXPECT_EQ(diagnostics[0].title, "Консоль");
    EXPECT_EQ(diagnostics[0].subtitle, "Команды и сообщения платформы");
    EXPECT_EQ(diagnostics[0].icon, SettingsTool(SettingsTool::console).icon());
    EXPECT_TRUE(diagnostics[0].settingIndices.empty());
    EXPECT_EQ(diagnostics[3].title, "CAN-шина");
    EXPECT_TRUE(diagnostics[3].subtitle.isEmpty());
    // Routes with no sub-sections yield an empty list, and so do alias routes such as /canBus and
    // /console, even though their entry has sub-sections.
    for (const char* route : {"/", "/loudness", "/canBus", "/console", "/connection", "/rear_camera"})
        EXPECT_TRUE(menuChildren(route).empty()) << route;
}

// Each alias route maps to the entry that owns it, and a route that is its own entry maps to
// itself. With neither a panel route nor a current route, the result is home.
TEST(MenuModel, MenuRouteFoldsAliases) {
    struct Case {
        std::optional<QString> panel, current;
        const char* menu;
    } cases[] = {
        {std::nullopt, "/volume_and_delay", "/channel_filter"},
        {std::nullopt, "/connection", "/platform"},
        {std::nullopt, "/console", "/diagnostics"},
        {std::nullopt, "/canBus", "/diagnostics"},
        {std::nullopt, "/rear_camera", "/base_settings"},
        {std::nullopt, "/fmRadio", "/fmRadio"},
        {std::nullopt, std::nullopt, "/"},
        // The panel's own route wins over the current one, and is folded too.
        {"/external_control", "/mycar", "/external_control"},
        {"/console", "/platform", "/diagnostics"},
    };
    // The trace prints a dash for an absent route, so failing cases can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(menuRouteFor(c.panel, c.current), c.menu)
            << c.panel.value_or("-").toStdString() << " " << c.current.value_or("-").toStdString();
}

// Rules apply in this order: the panel's section, then a tool or text argument, then alias routes
// that imply a section, then each tools page's default, and finally "all".
TEST(MenuModel, SelectedSectionByTheFirstRuleThatApplies) {
    using Args = RouteArguments;
    struct Case {
        const char* name;
        std::optional<QString> panel;
        Args selection;
        std::optional<QString> current;
        const char* menu;
        const char* section;
    } cases[] = {
        {"panel wins", "tool-log", Args(SettingsTool(SettingsTool::registers)), "/connection", "/diagnostics",
         "tool-log"},
        {"tool argument", std::nullopt, Args(SettingsTool(SettingsTool::registers)), "/diagnostics",
         "/diagnostics", "tool-registers"},
        {"text argument", std::nullopt, Args(QString("usb")), "/base_settings", "/base_settings", "usb"},
        {"connection route", std::nullopt, Args(), "/connection", "/platform", "tool-connection"},
        {"can bus route", std::nullopt, Args(), "/canBus", "/diagnostics", "can-bus"},
        {"rear camera route", std::nullopt, Args(), "/rear_camera", "/base_settings", "camera"},
        {"diagnostics default", std::nullopt, Args(), "/console", "/diagnostics", "tool-console"},
        {"platform default", std::nullopt, Args(), "/platform", "/platform", "tool-information"},
        {"settings default", std::nullopt, Args(), "/base_settings", "/base_settings", "all"},
        {"any other", std::nullopt, Args(), "/loudness", "/loudness", "all"},
        {"other argument kind", std::nullopt, Args(42), "/platform", "/platform", "tool-information"},
    };
    // An int argument such as 42 is neither a tool nor text, so it is passed over and the platform
    // default applies.
    for (const Case& c : cases)
        EXPECT_EQ(selectedMenuSection(c.panel, c.selection, c.current, c.menu), c.section) << c.name;
}
