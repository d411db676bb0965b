/*
 * Maps each platform tool to a factory that builds its view on demand. The constructor first gives
 * every value of `SettingsTool::values()` a placeholder that shows the tool's title, then
 * overwrites seven tools with their real views. `create` runs the stored factory, `set` swaps one
 * in, and the provider hands out a shared instance.
 */
#include "app/pages/platform_tools/settings_tool_pages.h"

#include "app/components/navigation/placeholder_page.h"
#include "app/pages/firmware_maker/view/firmware_maker_view.h"
#include "app/pages/top_bar/connection/view/connection_dashboard.h"
#include "app/pages/top_bar/console/view/console_view.h"
#include "app/pages/top_bar/device_info/view/information_view.h"
#include "app/pages/top_bar/log/view/device_log.h"
#include "app/pages/top_bar/register/view/register.h"
#include "app/pages/top_bar/update/view/firmware_update_view.h"

namespace zelvo {

SettingsToolPages::SettingsToolPages() {
    // Every tool whose screen is still to come shows its title.
    for (SettingsTool tool : SettingsTool::values())
        _views[tool] = [title = tool.title()](QWidget* parent) {
            return new PlaceholderToolView(title, parent);
        };
    // These assignments overwrite placeholders from the loop; any tool not listed here keeps its
    // placeholder.
    _views[SettingsTool::connection] = [](QWidget* parent) { return new ConnectionView(parent); };
    _views[SettingsTool::console] = [](QWidget* parent) { return new ConsoleView(parent); };
    _views[SettingsTool::firmwareMaker] = [](QWidget* parent) { return new FirmwareMakerView(parent); };
    _views[SettingsTool::information] = [](QWidget* parent) { return new InformationView(parent); };
    _views[SettingsTool::log] = [](QWidget* parent) { return new PlatformLogView(parent); };
    _views[SettingsTool::registers] = [](QWidget* parent) { return new RegisterView(parent); };
    _views[SettingsTool::update] = [](QWidget* parent) { return new FirmwareUpdateView(parent); };
}

QWidget* SettingsToolPages::create(SettingsTool tool, QWidget* parent) const {
    // `at` throws `std::out_of_range` for a key that is not in the map instead of inserting an
    // empty factory.
    return _views.at(tool)(parent);
}

void SettingsToolPages::set(SettingsTool tool, SettingsToolView view) {
    // Only views created after this call use the new factory; views already made stay as they are.
    _views[tool] = std::move(view);
}

const state::Provider<SettingsToolPages>
    settingsToolPageProvider("settingsToolPageProvider",
                             [](state::ProviderContainer&) { return std::make_shared<SettingsToolPages>(); });

} // namespace zelvo
