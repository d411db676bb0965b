/*
 * Simulates the platform's general settings section: a table of numbered setting values, a running
 * real-time clock with a board temperature, and two USB port timers. Each part is served by a
 * handler that the constructor registers with on(). The clock is stored as a base reading plus the
 * steady time elapsed since it was set, so setClockSeconds records both and clockSeconds adds them
 * on every read. restoreDefaults resets only the settings table; the clock and the timers keep
 * their values.
 */
#include "sim/features/general_settings.h"

#include "app/driver/decimal_words.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace zelvo::sim {

namespace {

// Section and command numbers of the settings protocol; every handler below answers in section 1.
constexpr int64_t kSettingsSection = 1;
constexpr int64_t kSettingReport = 2;
constexpr int64_t kAllSettings = 4;
constexpr int64_t kUsbTimer = 10;
constexpr int64_t kClock = 11;
constexpr int64_t kRtcTemperature = 20;

// Upper bound, inclusive, for a USB port timer set with "1 10=t ms".
constexpr int64_t kMaxTimerMilliseconds = 30'000;
constexpr int kTimerPort1 = 3;
constexpr int kTimerPort2 = 4;
// A clock set carries hour, minute, second, weekday, day, month and year, in that order.
constexpr size_t kClockSetWords = 7;

// A platform as it leaves the workshop: USB port 1 powers the reversing
// camera's capture card, port 2 is always powered, the ACC cut-off is 11.5 V.
constexpr std::array<int, SimGeneralSettings::kCount> kInitialValues = {
    1, 0, 1, 0, 1, 1, 1, 3, 0, 3, 1,  0, 0,   0, 2, 20, 1, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 16, 0, 115, 0, 1, 0,  0, 0,
};

// Two decimal places; if formatDecimal gives nothing, the reply still carries a number in the same
// shape.
std::string celsius(double t) {
    return formatDecimal(t, 2).value_or("0.00");
}

// The PC's local time now, as the platform's zone-less clock counts it.
int64_t localSecondsNow() {
    // localtime_r fills a caller-owned struct, so no shared static result is involved.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days day =
        year_month_day(year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                       std::chrono::day(static_cast<unsigned>(local.tm_mday)));
    // Whole days since 1970 times 86400 plus the time of day, with the zone offset dropped; for
    // example, 13:05:00 on 2 January 1970 gives 86400 + 46800 + 300 = 133500.
    return day.time_since_epoch().count() * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace

// Both timer ports get an entry here, so every later usbTimers[t] lookup for port 3 or 4 finds a
// value.
SimGeneralSettings::SimGeneralSettings()
    : values(kInitialValues), usbTimers{{kTimerPort1, 10'000}, {kTimerPort2, 5'000}} {
    setClockSeconds(localSecondsNow());

    // Sends one "1 2 n value" reply per setting, in index order, whatever arguments or operator
    // came with the command.
    on(kSettingsSection, kAllSettings, [this](const SimCommand&, SimContext& context) {
        for (size_t n = 0; n < values.size(); ++n)
            context.reply(simWords({kSettingsSection, kSettingReport, static_cast<int64_t>(n), values[n]}));
    });

    on(kSettingsSection, kSettingReport, [this](const SimCommand& command, SimContext& context) {
        const auto n = command.intArg(0);
        const auto v = command.intArg(1);
        // Only an assignment with an index inside the table and a value that fits in int is
        // stored; anything else is dropped without a reply.
        if (command.op != '=' || !n || *n < 0 || *n >= static_cast<int64_t>(kCount) || !v || *v < INT32_MIN ||
            *v > INT32_MAX)
            return;
        values[static_cast<size_t>(*n)] = static_cast<int>(*v);
        // The reply echoes the request's own index and value, which are the ones just stored.
        context.reply(simWords({kSettingsSection, kSettingReport, *n, *v}));
    });

    on(kSettingsSection, kClock, [this](const SimCommand& command, SimContext& context) {
        using namespace std::chrono;
        if (command.op == '=') {
            // All seven words must be integers; a missing or non-numeric word drops the whole set
            // without a reply.
            std::array<int64_t, kClockSetWords> w{};
            for (size_t i = 0; i < kClockSetWords; ++i) {
                auto a = command.intArg(i);
                if (!a)
                    return;
                w[i] = *a;
            }
            const auto [h, mi, s, weekday, d, mo, y] = w;
            const year_month_day date{year(static_cast<int>(y)), month(static_cast<unsigned>(mo)),
                                      day(static_cast<unsigned>(d))};
            // The weekday is range-checked but not stored, because a read derives the weekday from
            // the date; date.ok() rejects days such as 31 April.
            if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || weekday < 1 || weekday > 7 ||
                y < 0 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || !date.ok())
                return;
            // Restarts the clock's base from this reading, so later reads count on from the time
            // that was set.
            setClockSeconds(sys_days(date).time_since_epoch().count() * 86400 + h * 3600 + mi * 60 + s);
            return;
        }
        // Any operator other than none or '=' gets no reply.
        if (command.op != 0)
            return;
        const int64_t now = clockSeconds();
        // Floor division, so times before 1970 land on the previous day: now = -1 gives days = -1
        // and second = 86399, which is 23:59:59 on 31 December 1969.
        const int64_t days = now >= 0 ? now / 86400 : (now - 86399) / 86400;
        const int64_t second = now - days * 86400;
        const sys_days day{std::chrono::days(days)};
        const year_month_day date(day);
        // ISO encoding numbers Monday as 1 and Sunday as 7, the same range the set command
        // accepts.
        const int64_t weekday = std::chrono::weekday(day).iso_encoding();
        context.reply(simWords({kSettingsSection, kClock, 0, second / 3600, second / 60 % 60, second % 60,
                                weekday, static_cast<unsigned>(date.day()),
                                static_cast<unsigned>(date.month()), static_cast<int>(date.year())}));
        // A read gets two replies: the time and date first, then the temperature.
        context.reply(simWords({kSettingsSection, kClock, 1}) + " " + celsius(temperature));
    });

    on(kSettingsSection, kRtcTemperature, [this](const SimCommand&, SimContext& context) {
        context.reply(simWords({kSettingsSection, kRtcTemperature}) + " " + celsius(temperature));
    });

    // Only timer types 3 and 4 are answered; any other type, or a missing one, gets no reply.
    on(kSettingsSection, kUsbTimer, [this](const SimCommand& command, SimContext& context) {
        const auto type = command.intArg(0);
        if (!type || (*type != kTimerPort1 && *type != kTimerPort2))
            return;
        const int t = static_cast<int>(*type);
        if (command.op == '=') {
            const auto ms = command.intArg(1);
            if (!ms || *ms < 0 || *ms > kMaxTimerMilliseconds)
                return;
            // A value outside 0..30000 has already returned without a reply, so a stored timer is
            // always within that range.
            usbTimers[t] = *ms;
        } else if (command.op != 0) {
            return;
        }
        // Both a read and a successful set reply with the port's current value.
        context.reply(simWords({kSettingsSection, kUsbTimer, 0, t, usbTimers[t]}));
    });
}

// Only the settings group restores the workshop values; any other group number leaves everything
// unchanged.
void SimGeneralSettings::restoreDefaults(int group) {
    if (group == kSettingsGroup)
        values = kInitialValues;
}

int64_t SimGeneralSettings::clockSeconds() const {
    using namespace std::chrono;
    // The steady clock is unaffected by changes to the PC's wall clock; elapsed time is truncated
    // to whole seconds.
    return _clockBase + duration_cast<seconds>(steady_clock::now() - _clockSetAt).count();
}

// Must be called with both values together, since clockSeconds adds time measured from _clockSetAt
// to _clockBase.
void SimGeneralSettings::setClockSeconds(int64_t seconds) {
    _clockBase = seconds;
    _clockSetAt = std::chrono::steady_clock::now();
}

} // namespace zelvo::sim
