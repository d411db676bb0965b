#pragma once

#include "app/components/navigation/settings_tools.h"
#include "app/components/state/provider.h"

#include <QWidget>
#include <functional>
#include <map>

namespace zelvo {

// Makes the view of one platform tool inside `parent`; the views take no
// arguments of their own.
using SettingsToolView = std::function<QWidget*(QWidget* parent)>;

// The view of each platform tool. A page makes a new view whenever it shows a
// tool, so nothing of a previous view is carried over.
class SettingsToolPages {
public:
    SettingsToolPages();

    QWidget* create(SettingsTool tool, QWidget* parent) const;
    // Puts another view in for a tool (tests give their own).
    void set(SettingsTool tool, SettingsToolView view);

private:
    std::map<SettingsTool::Value, SettingsToolView> _views;
};

extern const state::Provider<SettingsToolPages> settingsToolPageProvider;

} // namespace zelvo
