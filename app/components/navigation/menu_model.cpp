/*
 * Holds the navigation menu's data and the rules that map a shown page to a menu entry and a
 * sub-section. menuGroups is a static table built on the first call. menuChildren gives an entry's
 * sub-sections. foldMenuRoute, menuRouteFor and selectedMenuSection work out which entry and which
 * sub-section count as selected, from the panel's overrides, the route's arguments and the current
 * route's name.
 */
#include "app/components/navigation/menu_model.h"

#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"

namespace zelvo {

const std::vector<MenuGroup>& menuGroups() {
    // A function-local static is built once, on the first call, and returned by reference, so
    // every caller iterates the same vector.
    static const std::vector<MenuGroup> groups = {
        {"Аудио",
         {
             {"Главная", AppGlyph::dashboard, routes::home},
             {"Тонкомпенсация", AppGlyph::hearing, routes::loudness},
             {"Аудиоканалы", AppGlyph::equalizer, routes::channelFilter},
             {"FM радио", AppGlyph::radio, routes::fmRadio},
         }},
        {"Автомобиль",
         {
             {"Моя машина", AppGlyph::car, routes::myCar},
             {"Кнопки и энкодеры", AppGlyph::tune, routes::externalControl},
         }},
        {"Система",
         {
             {"Диагностика", AppGlyph::heartMonitor, routes::diagnostics},
             {"Платформа", AppGlyph::circuitBoard, routes::platform},
             {"Настройки", AppGlyph::gear, routes::baseSettings},
         }},
    };
    return groups;
}

namespace {

// Keeps the tools whose diagnostic flag matches, in the order SettingsTool::values() gives them;
// each section gets an empty last field.
std::vector<SettingsSection> toolSections(bool diagnostic) {
    std::vector<SettingsSection> sections;
    for (SettingsTool tool : SettingsTool::values())
        if (tool.isDiagnostic() == diagnostic)
            sections.push_back({tool.section(), tool.title(), tool.subtitle(), tool.icon(), {}});
    return sections;
}

} // namespace

std::vector<SettingsSection> menuChildren(const QString& route) {
    if (route == routes::baseSettings)
        return settingsSections();
    if (route == routes::platform)
        return toolSections(false);
    if (route == routes::diagnostics) {
        std::vector<SettingsSection> sections = toolSections(true);
        // The CAN bus row comes after the diagnostic tools and has no SettingsTool behind it; the
        // panel checks its id, kCanBusSection, to open the CAN bus route directly.
        sections.push_back({kCanBusSection, "CAN-шина", "", AppGlyph::hub, {}});
        return sections;
    }
    return {};
}

// Only pages that have no menu row of their own fold; for example, the CAN bus page folds to the
// diagnostics entry so that entry stays highlighted. Any other route comes back unchanged.
QString foldMenuRoute(const QString& route) {
    if (route == routes::volumeAndDelay)
        return routes::channelFilter;
    if (route == routes::connection)
        return routes::platform;
    if (route == routes::console || route == routes::canBus)
        return routes::diagnostics;
    if (route == routes::rearCamera)
        return routes::baseSettings;
    return route;
}

QString menuRouteFor(const std::optional<QString>& panelRoute,
                     const std::optional<QString>& currentRouteName) {
    if (panelRoute)
        return foldMenuRoute(*panelRoute);
    // With neither a panel route nor a current route name, the home entry is selected.
    return foldMenuRoute(currentRouteName.value_or(routes::home));
}

QString defaultMenuSection(const QString& menuRoute) {
    if (menuRoute == routes::diagnostics)
        return SettingsTool(SettingsTool::console).section();
    if (menuRoute == routes::platform)
        return SettingsTool(SettingsTool::information).section();
    return QStringLiteral("all");
}

QString selectedMenuSection(const std::optional<QString>& panelSection, const RouteArguments& selection,
                            const std::optional<QString>& currentRouteName, const QString& menuRoute) {
    if (panelSection)
        return *panelSection;
    // std::any_cast on a pointer gives null when the held type differs, so an empty or differently
    // typed selection falls through to the next rule. A tool is checked before text.
    if (const auto* tool = std::any_cast<SettingsTool>(&selection))
        return tool->section();
    if (const auto* text = std::any_cast<QString>(&selection))
        return *text;
    // An empty optional never equals a route name, so a page with no route skips these checks and
    // gets the default.
    if (currentRouteName == routes::connection)
        return SettingsTool(SettingsTool::connection).section();
    if (currentRouteName == routes::canBus)
        return kCanBusSection;
    if (currentRouteName == routes::rearCamera)
        return QStringLiteral("camera");
    return defaultMenuSection(menuRoute);
}

} // namespace zelvo
