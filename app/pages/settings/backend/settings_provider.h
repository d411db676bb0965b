#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"
#include "app/pages/settings/backend/settings_const.h"
#include "app/pages/settings/backend/settings_model.h"

#include <QDateTime>

#include <array>
#include <functional>

namespace zelvo {

// Owns the platform settings table (`generalSettings`, one per container,
// starting at the defaults) and announces each change by raising the
// version. Screens read the values from the table when the version moves.
class SettingsModelNotifier : public state::StateNotifier<SettingsModel> {
public:
    explicit SettingsModelNotifier(DeviceCommandSender sender);

    const std::array<Parameter, kSettingsCount>& generalSettings() const { return _settings; }
    const Parameter& parameter(int n) const { return _settings.at(static_cast<size_t>(n)); }

    // A change made by the user: stores the value and sends "1 2=n v". No
    // range test; callers pass values within range. A number outside 0..36
    // is ignored.
    void setSettins(int n, int value);
    // The platform's report of setting n: stored and announced, never sent
    // back (the platform already holds it).
    void receiveSetting(int n, int value);
    // Announces a change of the table.
    void updateUi();
    // Back to the defaults, announced once, nothing sent.
    void setDefault();

private:
    bool store(int n, int value);

    DeviceCommandSender _sender;
    std::array<Parameter, kSettingsCount> _settings;
};

extern const state::Provider<SettingsModelNotifier> senttingsPrdr;

// The PC's local date and time.
using LocalDateTimeSource = std::function<QDateTime()>;

// Initial board temperature shown before the platform reports one.
inline constexpr double kInitialBoardTemperature = 25.5;

// The platform's clock and board temperature; changes only by replies, so it
// shows the moment of the last reply.
class RtcModelNotifier : public state::StateNotifier<RtcModel> {
public:
    RtcModelNotifier(DeviceCommandSender sender, LocalDateTimeSource localNow);

    // Sends "1 11 " and then "1 20 ".
    void getTemperatureAndDataTime();
    // Sets the platform's clock to the PC's local time, then reads it back.
    void setCurrentDataTime();
    // A clock reply "1 11 0 h m s weekday day month year"; values outside
    // their ranges carry over as calendar arithmetic does.
    void rxDataTime(const CommandMsg& msg);
    // A temperature reply "1 11 1 t".
    void rxTemperature(const CommandMsg& msg);

private:
    DeviceCommandSender _sender;
    LocalDateTimeSource _localNow;
};

extern const state::Provider<RtcModelNotifier> rtcPrdr;

// The local date and time of `year`-`month`-`day` `hour`:`minute`:`second`,
// each carried over into the next larger unit when out of its range. Nothing
// when the result is not a date the calendar can hold.
std::optional<QDateTime> calendarDateTime(int64_t year, int64_t month, int64_t day, int64_t hour,
                                          int64_t minute, int64_t second);

} // namespace zelvo
