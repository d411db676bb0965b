/*
 * Builds the application's route table, which maps each route name to a builder that makes its
 * page as a child of the given parent widget. Helper builders capture a construction argument so
 * that several routes can share one page type: the settings page takes its section text, and the
 * platform tools page takes an optional initial tool. Some routes also share a page type directly.
 */
#include "app/app_routes.h"

#include "app/components/navigation/route_names.h"
#include "app/pages/audio/view/audio_page_shells.h"
#include "app/pages/button/view/external_control_dashboard.h"
#include "app/pages/can_bus/view/can_monitor.h"
#include "app/pages/fm_radio/view/fm_controls.h"
#include "app/pages/home/view/home_page.h"
#include "app/pages/my_car/view/my_car_page.h"
#include "app/pages/platform_tools/platform_tools_page.h"
#include "app/pages/settings/base_settings.h"

namespace zelvo {

namespace {

// The optional tool is captured by value, so every build gets it; nullopt opens the tools page
// with no tool preselected.
PageBuilder platformTools(std::optional<SettingsTool> initialTool) {
    return [initialTool](QWidget* parent) {
        return new PlatformToolsPage(ToolMenuGroup::platform, initialTool, parent);
    };
}

PageBuilder settingsPage(const QString& section) {
    return [section](QWidget* parent) { return new GeneralSettingsPage(section, parent); };
}

QWidget* diagnostics(QWidget* parent) {
    return new DiagnosticsPage(parent);
}

} // namespace

RouteTable appRoutes() {
    RouteTable table;
    table.add(routes::home, [](QWidget* parent) { return new Home(parent); });
    table.add(routes::loudness, [](QWidget* parent) { return new Loudness(parent); });
    table.add(routes::channelFilter, [](QWidget* parent) { return new ChannelFilter(parent); });
    table.add(routes::volumeAndDelay, [](QWidget* parent) { return new ChannelFilter(parent); });
    table.add(routes::fmRadio, [](QWidget* parent) { return new FmRadioPage(parent); });
    table.add(routes::myCar, [](QWidget* parent) { return new MyCarPage(parent); });
    table.add(routes::externalControl, [](QWidget* parent) { return new ExternalControlPage(parent); });
    table.add(routes::canBus, [](QWidget* parent) { return new CanBusPage(parent); });
    table.add(routes::baseSettings, settingsPage(QStringLiteral("all")));
    table.add(routes::rearCamera, settingsPage(QStringLiteral("camera")));
    table.add(routes::platform, platformTools(std::nullopt));
    table.add(routes::connection, platformTools(SettingsTool::connection));
    // Diagnostics and console both open a DiagnosticsPage; a plain function converts to a
    // PageBuilder just as the lambdas do.
    table.add(routes::diagnostics, diagnostics);
    table.add(routes::console, diagnostics);
    return table;
}

} // namespace zelvo
