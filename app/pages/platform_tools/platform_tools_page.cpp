/*
 * Shows one service tool of a group at a time inside a PageFrame, and switches between the group's
 * tools in place. The constructor settles the tool in three steps: the group's default, then
 * `initialTool`, then the route's selection, each later one taking over only if `accepts` agrees.
 * The frame's menu fields record the route and the current section and call back into
 * `selectSection`. `showTool` replaces the hosted view with a fresh one built by the
 * `SettingsToolPages` read from the provider scope. `fitInsets` follows the frame's
 * `sideMenuChanged` signal.
 */
#include "app/pages/platform_tools/platform_tools_page.h"

#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/state/view/provider_scope.h"
#include "app/pages/platform_tools/settings_tool_pages.h"

#include <QVBoxLayout>

namespace zelvo {

namespace {

SettingsTool defaultTool(ToolMenuGroup group) {
    // Any group other than platform opens on the console.
    return group == ToolMenuGroup::platform ? SettingsTool::information : SettingsTool::console;
}

} // namespace

PlatformToolsPage::PlatformToolsPage(ToolMenuGroup group, std::optional<SettingsTool> initialTool,
                                     QWidget* parent)
    : QWidget(parent), _group(group), _tool(defaultTool(group)) {
    setObjectName(QStringLiteral("platform-tools-page"));
    // A tool of the other group is ignored: a platform page given the console keeps information.
    if (initialTool && accepts(*initialTool))
        _tool = *initialTool;

    // The route's arguments are read once: a tool of this group wins over the initial one.
    const RouteArguments selection = appSectionSelection(this);
    // The pointer form of `std::any_cast` gives null when the selection holds no `SettingsTool`,
    // so an empty or foreign selection is skipped without an exception.
    if (const auto* tool = std::any_cast<SettingsTool>(&selection); tool && accepts(*tool))
        _tool = *tool;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // `_tool` must be settled before this line, because `menuFields` records its section for the
    // frame.
    _frame = new PageFrame(this, menuFields(), true);
    reopenDrawerWhileChoosing(_frame);
    _body = new QWidget(_frame);
    _body->setObjectName(QStringLiteral("platform-tools-body"));
    new QVBoxLayout(_body);
    _frame->setContent(_body);
    layout->addWidget(_frame);
    connect(_frame, &PageFrame::sideMenuChanged, this, &PlatformToolsPage::fitInsets);
    // Applied once directly so the insets match the frame's state at construction, not only after
    // a later change.
    fitInsets(_frame->hasSideMenu());
    showTool();
}

bool PlatformToolsPage::accepts(SettingsTool tool) const {
    // With the platform group every non-diagnostic tool is accepted; with diagnostics only
    // diagnostic ones.
    return tool.isDiagnostic() == (_group == ToolMenuGroup::diagnostics);
}

void PlatformToolsPage::selectSection(const QString& sectionId) {
    const std::optional<SettingsTool> tool = SettingsTool::fromSection(sectionId);
    if (!tool || !accepts(*tool))
        return;
    _tool = *tool;
    // The menu is rebuilt so its marked section follows the new tool.
    _frame->setMenuFields(menuFields());
    showTool();
}

MenuFields PlatformToolsPage::menuFields() {
    MenuFields menu;
    menu.route =
        QString::fromLatin1(_group == ToolMenuGroup::diagnostics ? routes::diagnostics : routes::platform);
    menu.section = _tool.section();
    // The callback holds `this`, so it is valid only while the page lives.
    menu.onSectionSelected = [this](const QString& id) { selectSection(id); };
    return menu;
}

void PlatformToolsPage::showTool() {
    if (_toolView) {
        _toolView->hide();
        // The old view is hidden at once, but its deletion waits for the event loop, so it is not
        // destroyed inside the call that caused the switch.
        _toolView->deleteLater();
    }
    // A new host per tool: no state of the previous tool's view carries over.
    _toolView = new QWidget(_body);
    _toolView->setObjectName(QStringLiteral("platform-tool-") + _tool.name());
    auto* hostLayout = new QVBoxLayout(_toolView);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(
        state::ProviderScope::containerOf(this).read(settingsToolPageProvider).create(_tool, _toolView));
    _body->layout()->addWidget(_toolView);
    _toolView->show();
}

void PlatformToolsPage::fitInsets(bool hasSideMenu) {
    // For example, with a side menu all four margins become 20; without one they become 12.
    const int inset = hasSideMenu ? kInsetWithSideMenu : kInsetWithoutSideMenu;
    _body->layout()->setContentsMargins(inset, inset, inset, inset);
}

} // namespace zelvo
