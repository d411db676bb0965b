/*
 * Pins the SettingsTool enumeration and the settings section table against literal expectations.
 * Each tool's name, title, subtitle, diagnostic flag, menu group and section id are compared in
 * declared order. Section ids are formed as "tool-" followed by the name, and they round-trip
 * through fromSection. The section table is checked for its order and some titles, and for how
 * setting indices are spread over the sections.
 */
#include "app/components/navigation/settings_sections.h"
#include "app/components/navigation/settings_tools.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace zelvo;

TEST(SettingsTool, TableOrderTitlesAndGroups) {
    struct Row {
        SettingsTool::Value tool;
        const char* name;
        const char* title;
        const char* subtitle;
        bool diagnostic;
    } rows[] = {
        {SettingsTool::connection, "connection", "Подключение", "USB и Bluetooth", false},
        {SettingsTool::information, "information", "Информация", "Устройство и версии прошивок", false},
        {SettingsTool::update, "update", "Обновление", "Установка прошивки платформы", false},
        {SettingsTool::firmwareMaker, "firmwareMaker", "Подготовка прошивки",
         "Создание файла обновления из BIN", false},
        {SettingsTool::console, "console", "Консоль", "Команды и сообщения платформы", true},
        {SettingsTool::registers, "registers", "Регистры", "Чтение и запись регистров", true},
        {SettingsTool::log, "log", "Журнал", "Статистика и ошибки обмена", true},
    };
    // The rows must follow values() exactly, since each row is compared by index.
    ASSERT_EQ(SettingsTool::values().size(), std::size(rows));
    std::set<AppGlyph> icons;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SettingsTool tool = SettingsTool::values()[i];
        EXPECT_EQ(tool, rows[i].tool);
        EXPECT_EQ(tool.name(), rows[i].name);
        EXPECT_EQ(tool.title(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(tool.subtitle(), QString::fromUtf8(rows[i].subtitle));
        EXPECT_EQ(tool.isDiagnostic(), rows[i].diagnostic);
        // The group follows the diagnostic flag alone: diagnostic tools go under diagnostics, and
        // the rest under platform.
        EXPECT_EQ(tool.group(), rows[i].diagnostic ? ToolMenuGroup::diagnostics : ToolMenuGroup::platform);
        EXPECT_EQ(tool.section(), QStringLiteral("tool-") + rows[i].name);
        icons.insert(tool.icon());
    }
    // The std::set drops equal icons, so a smaller size would mean two tools share one.
    EXPECT_EQ(icons.size(), std::size(rows)) << "each tool has its own icon";
}

TEST(SettingsTool, FromSectionFindsOnlyWholeToolSections) {
    struct Case {
        const char* section;
        std::optional<SettingsTool::Value> tool;
    } cases[] = {
        {"tool-console", SettingsTool::console},
        {"tool-firmwareMaker", SettingsTool::firmwareMaker},
        {"tool-connection", SettingsTool::connection},
        {"console", std::nullopt},
        {"all", std::nullopt},
        {"tool-Console", std::nullopt},
        {"tool-", std::nullopt},
        {"", std::nullopt},
        {"can-bus", std::nullopt},
    };
    // Matching is whole and case-sensitive: "tool-Console", a bare name, an empty suffix and
    // unrelated ids all give nothing.
    for (const Case& c : cases) {
        std::optional<SettingsTool> found = SettingsTool::fromSection(c.section);
        ASSERT_EQ(found.has_value(), c.tool.has_value()) << c.section;
        if (found) {
            EXPECT_EQ(*found, *c.tool) << c.section;
        }
    }
    // Every tool's own section id maps back to that same tool.
    for (SettingsTool tool : SettingsTool::values())
        EXPECT_EQ(SettingsTool::fromSection(tool.section()), tool);
}

TEST(SettingsSections, OrderAndEverySettingButElevenInExactlyOneSection) {
    const char* ids[] = {"all",      "interface", "playback", "tablet",   "usb",   "camera",
                         "triggers", "displays",  "power",    "exchange", "system"};
    const auto& sections = settingsSections();
    ASSERT_EQ(sections.size(), std::size(ids));
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].id, ids[i]);
    EXPECT_EQ(sections[0].title, "Все настройки");
    EXPECT_TRUE(sections[0].subtitle.isEmpty());
    EXPECT_EQ(sections[5].title, "Задний ход");
    EXPECT_EQ(sections[5].subtitle, "Камера, питание USB и звук при парковке");
    EXPECT_EQ(sections[9].title, "Обмен данными");

    std::map<int, int> seen;
    for (const SettingsSection& section : sections)
        for (int index : section.settingIndices)
            ++seen[index];
    // seen has one key per index met, so 36 keys with index 11 absent from 0..36 means no index
    // lies outside that range.
    EXPECT_EQ(seen.size(), 36u) << "no index outside 0..36";
    for (int index = 0; index <= 36; ++index)
        EXPECT_EQ(seen[index], index == 11 ? 0 : 1) << "setting " << index;
    // The first two sections list no indices of their own.
    EXPECT_TRUE(sections[0].settingIndices.empty());
    EXPECT_TRUE(sections[1].settingIndices.empty());
}
