/*
 * Keeps two kinds of platform state and converts between them and command text: the numbered
 * settings table with its version counter, and the platform's clock and board temperature.
 * SettingsModelNotifier writes each value into its own table and raises the version so screens
 * reread the table; of its methods, only setSettins sends anything. RtcModelNotifier sends read
 * and set requests through the sender and changes its state only from parsed replies.
 * calendarDateTime turns the six clock words into a QDateTime by carrying fields that are out of
 * range. Each provider builds its notifier per container from that container's command sender.
 */
#include "app/pages/settings/backend/settings_provider.h"

#include <QTime>

#include <cmath>
#include <string>
#include <utility>

namespace zelvo {

namespace {

// Words of a clock reply "1 11 0 h m s weekday day month year".
constexpr size_t kClockWords = 10;
// Word 6, the weekday, is never read; the date is rebuilt from day, month and year alone.
constexpr size_t kHourWord = 3, kMinuteWord = 4, kSecondWord = 5, kDayWord = 7, kMonthWord = 8, kYearWord = 9;
// Words of a temperature reply "1 11 1 t".
constexpr size_t kTemperatureWords = 4;
constexpr size_t kTemperatureWord = 3;
// A clock word beyond this is no calendar value at all; refusing it keeps the
// carry arithmetic far from overflow.
constexpr int64_t kClockWordLimit = 100'000'000;

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

// Rounds toward negative infinity, where C++ division truncates toward zero. For example,
// floorDiv(-1, 86400) gives q = 0 with a nonzero remainder and operands of different signs, so the
// result is -1; floorDiv(7, 2) stays 3.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::string number(int64_t v) {
    return std::to_string(v);
}

} // namespace

// The table starts from makeGeneralSettings and the version starts at 0.
SettingsModelNotifier::SettingsModelNotifier(DeviceCommandSender sender)
    : StateNotifier(SettingsModel{}), _sender(std::move(sender)), _settings(makeGeneralSettings()) {}

// Only the setting number is checked, so a number outside 0..36 makes callers skip both sending
// and announcing; the value itself is stored unchecked.
bool SettingsModelNotifier::store(int n, int value) {
    if (!isSettingNumber(n))
        return false;
    _settings[static_cast<size_t>(n)].value = value;
    return true;
}

// For example, n = 9 and value = 2 sends "1 2=9 2". The value is stored and sent before the
// version rises.
void SettingsModelNotifier::setSettins(int n, int value) {
    if (!store(n, value))
        return;
    _sender("1 2=" + number(n) + " " + number(value));
    updateUi();
}

void SettingsModelNotifier::receiveSetting(int n, int value) {
    if (store(n, value))
        updateUi();
}

// The version is the model's only field, so each call yields a state unequal to the previous one,
// even when no value changed.
void SettingsModelNotifier::updateUi() {
    setState(state().copyWith(state().version + 1));
}

// Only the values are reset; kinds, ranges and options stay as makeGeneralSettings built them. All
// 37 values are reset under a single version step.
void SettingsModelNotifier::setDefault() {
    for (size_t i = 0; i < _settings.size(); ++i)
        _settings[i].value = defaultGenralSettings[i];
    updateUi();
}

const state::Provider<SettingsModelNotifier> senttingsPrdr("senttingsPrdr", [](state::ProviderContainer& c) {
    return std::make_shared<SettingsModelNotifier>(c.read(deviceCommandSenderProvider));
});

// Until the first replies arrive, the state holds the PC's local time and 25.5 degrees.
RtcModelNotifier::RtcModelNotifier(DeviceCommandSender sender, LocalDateTimeSource localNow)
    : StateNotifier(RtcModel{localNow(), kInitialBoardTemperature}), _sender(std::move(sender)),
      _localNow(std::move(localNow)) {}

// Only requests are sent here; the replies come back later through Rtc::receiver, so the state
// does not change in this call.
void RtcModelNotifier::getTemperatureAndDataTime() {
    _sender("1 11 ");
    _sender("1 20 ");
}

// Numbers are written without padding, so 14:05:09 becomes "14 5 9". The weekday comes from
// QDate::dayOfWeek, which runs 1..7. The read-back that follows lets the state take the platform's
// own reply rather than the PC's time.
void RtcModelNotifier::setCurrentDataTime() {
    const QDateTime now = _localNow();
    const QDate date = now.date();
    const QTime time = now.time();
    _sender("1 11=" + number(time.hour()) + " " + number(time.minute()) + " " + number(time.second()) + " " +
            number(date.dayOfWeek()) + " " + number(date.day()) + " " + number(date.month()) + " " +
            number(date.year()));
    getTemperatureAndDataTime();
}

// A reply with fewer than 10 words, any word that is not an integer, or a result calendarDateTime
// refuses leaves the state untouched.
void RtcModelNotifier::rxDataTime(const CommandMsg& msg) {
    if (msg.split.size() < kClockWords)
        return;
    const auto h = msg.intAt(kHourWord), mi = msg.intAt(kMinuteWord), s = msg.intAt(kSecondWord);
    const auto d = msg.intAt(kDayWord), mo = msg.intAt(kMonthWord), y = msg.intAt(kYearWord);
    if (!h || !mi || !s || !d || !mo || !y)
        return;
    if (auto when = calendarDateTime(*y, *mo, *d, *h, *mi, *s))
        setState(state().copyWith({.dataTime = *when}));
}

// The trimmed word must parse as a whole number text and be finite: "23.75" gives 23.75, while
// "nan" or "inf" are dropped.
void RtcModelNotifier::rxTemperature(const CommandMsg& msg) {
    if (msg.split.size() < kTemperatureWords)
        return;
    bool ok = false;
    const double t = QString::fromStdString(msg.split[kTemperatureWord]).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(t))
        return;
    setState(state().copyWith({.temperature = t}));
}

const state::Provider<RtcModelNotifier> rtcPrdr("rtcPrdr", [](state::ProviderContainer& c) {
    return std::make_shared<RtcModelNotifier>(c.read(deviceCommandSenderProvider),
                                              [] { return QDateTime::currentDateTime(); });
});

std::optional<QDateTime> calendarDateTime(int64_t year, int64_t month, int64_t day, int64_t hour,
                                          int64_t minute, int64_t second) {
    // Each field is bounded by ±100,000,000, so year * 12 and hour * 3600 stay well inside int64
    // and the year cast to int below cannot overflow.
    for (int64_t v : {year, month, day, hour, minute, second}) {
        if (v > kClockWordLimit || v < -kClockWordLimit)
            return std::nullopt;
    }
    // Months are counted from year 0, so an out-of-range month carries into the year: month 13 of
    // year Y becomes January of Y + 1, and month 0 becomes December of Y - 1.
    const int64_t months = year * 12 + (month - 1);
    const int64_t seconds = hour * 3600 + minute * 60 + second;
    // For example, hour 25 gives 90000 seconds, so carryDays is 1 with 3600 seconds left, which is
    // 01:00 on the next day. Second -1 gives carryDays -1 with 86399 left, which is 23:59:59 on
    // the day before.
    const int64_t carryDays = floorDiv(seconds, kSecondsPerDay);
    // The date is built from the first of the month and the day is added afterwards, so day 0
    // lands on the previous month's last day and day 32 spills into the next month.
    const QDate first(static_cast<int>(floorDiv(months, 12)),
                      static_cast<int>(months - floorDiv(months, 12) * 12) + 1, 1);
    // The carried year can still be one that QDate refuses; the result is then nothing.
    if (!first.isValid())
        return std::nullopt;
    const QDate date = first.addDays(day - 1 + carryDays);
    // The remainder lies in 0..86399, so the cast to int is exact and addSecs never wraps past
    // midnight.
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds - carryDays * kSecondsPerDay));
    QDateTime when(date, time);
    // addDays can step outside QDate's range, and the QDateTime is then invalid as well.
    if (!when.isValid())
        return std::nullopt;
    return when;
}

} // namespace zelvo
