#pragma once

#include "app/components/navigation/menu_panel.h"
#include "app/components/navigation/settings_tools.h"

#include <QWidget>
#include <optional>

namespace zelvo {

class PageFrame;

// Hosts one service tool at a time out of its group: the platform tools
// (connection, information, update, firmware packaging) or the diagnostic
// ones (console, registers, log). The menu lists the group's tools as
// sub-sections and switches between them in place.
class PlatformToolsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInsetWithSideMenu = 20;
    static constexpr int kInsetWithoutSideMenu = 12;

    PlatformToolsPage(ToolMenuGroup group, std::optional<SettingsTool> initialTool, QWidget* parent);

    ToolMenuGroup group() const { return _group; }
    SettingsTool tool() const { return _tool; }
    // Whether a tool belongs to this page's group.
    bool accepts(SettingsTool tool) const;
    // The menu's selection of a sub-section: a tool of this group is shown in
    // place; anything else is ignored.
    void selectSection(const QString& sectionId);

    PageFrame* frame() const { return _frame; }
    // The shown tool's view, under the identifier "platform-tool-" and the tool's name.
    QWidget* toolView() const { return _toolView; }

private:
    MenuFields menuFields();
    void showTool();
    void fitInsets(bool hasSideMenu);

    ToolMenuGroup _group;
    SettingsTool _tool;
    PageFrame* _frame;
    QWidget* _body;
    QWidget* _toolView = nullptr;
};

// The diagnostics group, opening on the console.
class DiagnosticsPage : public PlatformToolsPage {
    Q_OBJECT
public:
    explicit DiagnosticsPage(QWidget* parent)
        : PlatformToolsPage(ToolMenuGroup::diagnostics, SettingsTool::console, parent) {}
};

} // namespace zelvo
