#pragma once

#include "app/components/navigation/settings_sections.h"
#include "app/pages/settings/backend/settings_const.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace zelvo {

using SettingsTable = std::array<Parameter, kSettingsCount>;

// What the settings list shows for a section and a search query (trimmed,
// lower case; empty matches everything), read from the table as it stands.
struct SettingsListPlan {
    struct Shown {
        const SettingsSection* section;
        std::vector<int> settings; // the matching ones, in the section's order
    };
    bool statusPanel = false;
    bool interfaceCard = false;
    std::vector<int> cameraTimers; // USB ports whose reversing delay matches, 1 then 2
    std::vector<Shown> sections;
    int hits = 0;

    bool empty() const { return sections.empty() && !statusPanel && !interfaceCard; }
};

SettingsListPlan planSettingsList(const SettingsTable& table, const QString& section, const QString& query);

// Title, description and raw options of setting n contain the query.
bool settingMatches(const SettingsTable& table, int n, const QString& query);
// USB port `port` powers the reversing camera and its timer's words contain the query.
bool cameraTimerMatches(const SettingsTable& table, int port, const QString& query);

// A slider's value as the row shows it: "÷ 2" for the parking divider, else
// the value over 10^decimals with its unit ("11.0 В" for the ACC cut-off).
QString sliderValueText(const Parameter& parameter, int n, int value);
// A USB port delay in seconds: "2.5 с", "30 с", or "Нет данных".
QString usbDelayText(std::optional<double> seconds);
// "25.5 °C"
QString boardTemperatureText(double celsius);
// "09:05  15.07.2026"
QString platformTimeText(const QDateTime& when);

} // namespace zelvo
