#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QString>
#include <vector>

namespace zelvo {

// One section of the settings (or, in the menus, one tool or the CAN bus):
// `settingIndices` index the platform settings table.
struct SettingsSection {
    QString id;
    QString title;
    QString subtitle;
    AppGlyph icon;
    std::vector<int> settingIndices;

    bool operator==(const SettingsSection&) const = default;
};

// The settings sections in their order, from "all" to "system".
const std::vector<SettingsSection>& settingsSections();

} // namespace zelvo
