#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace zelvo {

// The kind of control a platform setting has.
enum class SettingsType {
    togle,  // a switch, values 0 and 1
    slider, // an integer range
    list,   // a choice among option texts; the value is the option's index
};

// "SettingsType." followed by the label.
QString settingsTypeName(SettingsType type);

// One of the platform's numbered settings; its place in the table is its
// number on the wire. Only `value` ever changes.
struct Parameter {
    QString unit; // shown after a slider value
    int value = 0;
    int min = 0;
    int max = 60;
    int decimals = 0; // the shown value is value / 10^decimals
    SettingsType type = SettingsType::togle;
    QStringList options; // option texts of a list, in index order
};

struct SettingsCopy {
    QString title;
    QString description;
};

inline constexpr int kSettingsCount = 37;

// Settings that the screens single out by number.
namespace setting {
inline constexpr int legacyKeepAwake = 6;
inline constexpr int usbPort1Power = 9;
inline constexpr int usbPort2Power = 10;
inline constexpr int parkingDivider = 14;
inline constexpr int soundCardPolling = 17;
inline constexpr int accCutOff = 31;
} // namespace setting

// Power modes of a USB port (settings 9 and 10).
namespace usbPortPower {
inline constexpr int alwaysOn = 1;
inline constexpr int byTimer = 2;
inline constexpr int reverseCamera = 3;
} // namespace usbPortPower

inline bool isSettingNumber(long long n) {
    return n >= 0 && n < kSettingsCount;
}

// The values of a platform that has reported nothing yet.
extern const std::array<int, kSettingsCount> defaultGenralSettings;

// The table as it stands before any change: kinds, ranges, defaults, options.
std::array<Parameter, kSettingsCount> makeGeneralSettings();

// The texts the screens show for list setting n: its own display texts where
// it has them, else its `options`.
QStringList displayOptions(const Parameter& parameter, int n);

// Title and description of setting n (0..36).
const SettingsCopy& settingsCopy(int n);

} // namespace zelvo
