#include "sim/features/general_settings.h"

#include <string>

namespace zelvo::sim {

namespace {

constexpr int64_t kGeneralSection = 1;
constexpr int64_t kSettingReport = 2;
constexpr int64_t kAllSettings = 4;

// A platform as it leaves the workshop, with USB port 1 always powered and
// the ACC cut-off at 11.5 V.
constexpr std::array<int, SimGeneralSettings::kCount> kInitialValues = {
    1, 0, 1, 0, 1, 1, 1, 3, 0, 1, 3,  0, 0,   0, 2, 20, 1, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 16, 0, 115, 0, 1, 0,  0, 0,
};

} // namespace

SimGeneralSettings::SimGeneralSettings() : values(kInitialValues) {
    on(kGeneralSection, kAllSettings, [this](const SimCommand&, SimContext& context) {
        for (size_t n = 0; n < values.size(); ++n)
            context.reply(std::to_string(kGeneralSection) + " " + std::to_string(kSettingReport) + " " +
                          std::to_string(n) + " " + std::to_string(values[n]));
    });
}

void SimGeneralSettings::restoreDefaults(int group) {
    if (group == kSettingsGroup)
        values = kInitialValues;
}

} // namespace zelvo::sim
