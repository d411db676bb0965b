#pragma once

#include "app/pages/settings/view/settings_content.h"

#include <QWidget>

namespace zelvo {

// The section "camera" of the settings list when it is the one selected: the
// USB port that powers the video capture card, parking sound and the commands
// to the tablet. Rebuilt with the list whenever the table changes.
class RearCameraSettingsSection : public QWidget {
    Q_OBJECT
public:
    // `port1Mode` and `port2Mode`: the power modes of the two USB ports
    // (settings 9 and 10) when the list was built.
    RearCameraSettingsSection(const SettingRowBuilder& rowBuilder, int port1Mode, int port2Mode,
                              QWidget* parent = nullptr);
};

} // namespace zelvo
