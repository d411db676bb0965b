/*
 * Hands the platform's replies to the notifiers of the application container: setting reports go
 * to the settings table, and clock and temperature replies go to the clock notifier. Each entry
 * point does nothing while appRef is unset.
 */
#include "app/pages/settings/backend/settings_receiver.h"

#include "app/components/state/app_ref.h"
#include "app/pages/settings/backend/settings_provider.h"

#include <limits>

namespace zelvo {

namespace {

// "1 2 n v"
constexpr size_t kReportWords = 4;
constexpr size_t kNumberWord = 2, kValueWord = 3;

enum ClockReply : int64_t { clockTime = 0, boardTemperature = 1 };

bool fitsInt(int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

} // namespace

void GeneralSettings::receiver(const CommandMsg& msg) {
    if (!appRef.isSet() || msg.split.size() < kReportWords)
        return;
    const auto n = msg.intAt(kNumberWord);
    const auto v = msg.intAt(kValueWord);
    // The number must lie in 0..36 and the value must fit an int before the casts below; a report
    // failing either test is dropped.
    if (!n || !isSettingNumber(*n) || !v || !fitsInt(*v))
        return;
    appRef.read(senttingsPrdr).receiveSetting(static_cast<int>(*n), static_cast<int>(*v));
}

void GeneralSettings::setDefault() {
    if (appRef.isSet())
        appRef.read(senttingsPrdr).setDefault();
}

void Rtc::receiver(const CommandMsg& msg) {
    if (!appRef.isSet())
        return;
    // Word 2 selects the reply kind; a missing or non-integer word becomes -1 and is ignored.
    switch (msg.intAt(kNumberWord).value_or(-1)) {
    case clockTime:
        appRef.read(rtcPrdr).rxDataTime(msg);
        break;
    case boardTemperature:
        appRef.read(rtcPrdr).rxTemperature(msg);
        break;
    default:
        break;
    }
}

void Rtc::setDefault() {}

} // namespace zelvo
