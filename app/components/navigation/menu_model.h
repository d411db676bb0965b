#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/settings_sections.h"

#include <QString>
#include <optional>
#include <vector>

namespace zelvo {

// One entry of the navigation menu.
struct MenuEntry {
    QString title;
    AppGlyph icon;
    QString route;
};

struct MenuGroup {
    QString title;
    std::vector<MenuEntry> entries;
};

// The menu, group by group ("Аудио", "Автомобиль", "Система"), in order.
const std::vector<MenuGroup>& menuGroups();

// The sub-sections listed under an entry: the settings sections under
// "/base_settings", the platform tools under "/platform", the diagnostic tools
// and the CAN bus under "/diagnostics"; none elsewhere.
std::vector<SettingsSection> menuChildren(const QString& route);

// The sub-section id of the CAN bus page in the diagnostics group.
inline constexpr const char* kCanBusSection = "can-bus";

// The menu entry a route belongs to: aliases fold into their entry's route.
QString foldMenuRoute(const QString& route);

// The menu route of a shown page: the panel's route when given, else the
// current route's name, else "/"; folded.
QString menuRouteFor(const std::optional<QString>& panelRoute,
                     const std::optional<QString>& currentRouteName);

// The sub-section a menu route opens on: "tool-console" for "/diagnostics",
// "tool-information" for "/platform", "all" for any other.
QString defaultMenuSection(const QString& menuRoute);

// The selected sub-section, by the first rule that applies: the panel's
// section; the route's selection arguments (a tool gives its section, a text
// itself); the current route's name ("/connection", "/canBus",
// "/rear_camera"); the menu route's default.
QString selectedMenuSection(const std::optional<QString>& panelSection, const RouteArguments& selection,
                            const std::optional<QString>& currentRouteName, const QString& menuRoute);

} // namespace zelvo
