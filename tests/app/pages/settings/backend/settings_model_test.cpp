/*
 * Tests the settings table and the clock models. The SentCommandsFixture records every command
 * they send. The receive helper feeds a text through the distributor as if it came from the
 * platform, and version counts the changes the table has stored.
 */
#include "app/driver/distributor.h"
#include "app/pages/settings/backend/settings_provider.h"
#include "tests/app/pages/settings/backend/settings_fixture.h"

using namespace zelvo;
using zelvo::testing::SentCommandsFixture;

namespace {

class SettingsTableTest : public SentCommandsFixture {
protected:
    SettingsModelNotifier& settings() { return appRef.read(senttingsPrdr); }
    int value(int n) { return settings().parameter(n).value; }
    int version() { return settings().state().version; }
    void receive(const std::string& text) { distributor().receiver(received(text)); }
};

} // namespace

// Every setting starts at 0 except those in the map. Every setting has a title, and only accCutOff
// has a unit. The kinds table fixes the type, range, decimals and option count of sample settings,
// such as 31, a slider from 100 to 130 with one decimal.
TEST_F(SettingsTableTest, StartsAtTheDefaultsWithTheKindsRangesAndTexts) {
    const std::map<int, int> nonZero = {{0, 1},  {2, 1}, {4, 1},  {5, 1},  {6, 1},   {16, 1},  {23, 1},
                                        {33, 1}, {7, 3}, {10, 3}, {14, 2}, {15, 20}, {29, 16}, {31, 110}};
    for (int n = 0; n < kSettingsCount; ++n) {
        SCOPED_TRACE(n);
        auto it = nonZero.find(n);
        EXPECT_EQ(value(n), it == nonZero.end() ? 0 : it->second);
        EXPECT_FALSE(settingsCopy(n).title.isEmpty());
        EXPECT_EQ(settings().parameter(n).unit.isEmpty(), n != setting::accCutOff);
    }
    EXPECT_EQ(version(), 0);

    struct Kind {
        int n;
        SettingsType type;
        int min, max, decimals, options;
    };
    for (const Kind& k : std::vector<Kind>{{0, SettingsType::togle, 0, 60, 0, 0},
                                           {3, SettingsType::list, 0, 60, 0, 2},
                                           {7, SettingsType::list, 0, 60, 0, 4},
                                           {14, SettingsType::slider, 1, 5, 0, 0},
                                           {18, SettingsType::list, 0, 60, 0, 1},
                                           {29, SettingsType::slider, 0, 16, 0, 0},
                                           {31, SettingsType::slider, 100, 130, 1, 0},
                                           {36, SettingsType::togle, 0, 60, 0, 0}}) {
        SCOPED_TRACE(k.n);
        const Parameter& p = settings().parameter(k.n);
        EXPECT_EQ(p.type, k.type);
        EXPECT_EQ(p.min, k.min);
        EXPECT_EQ(p.max, k.max);
        EXPECT_EQ(p.decimals, k.decimals);
        EXPECT_EQ(p.options.size(), k.options);
    }
    EXPECT_EQ(settings().parameter(31).unit, QStringLiteral("Вольт"));
    EXPECT_EQ(settingsTypeName(SettingsType::slider), QStringLiteral("SettingsType.slider"));
    // Display texts stand in for the options index for index; the others show their options.
    EXPECT_EQ(displayOptions(settings().parameter(10), 10).at(3), QStringLiteral("При заднем ходе"));
    EXPECT_EQ(settings().parameter(10).options.at(3), QStringLiteral("Камера заднего хода"));
    EXPECT_EQ(displayOptions(settings().parameter(25), 25), settings().parameter(25).options);
}

// Only the change to 15 is sent and counted; the one to index 37 is refused, so it sends nothing
// and leaves the version alone. setDefault restores 15 to 20 without sending and counts as a
// second change, so the listener hears of exactly two.
TEST_F(SettingsTableTest, AUserChangeIsStoredSentAndAnnouncedAndAResetRestoresWithoutSending) {
    int told = 0;
    auto s = settings().listen([&](const SettingsModel&) { ++told; });
    settings().setSettins(15, 35);
    settings().setSettins(37, 1);
    EXPECT_EQ(value(15), 35);
    EXPECT_EQ(sent, std::vector<std::string>{"1 2=15 35"});
    EXPECT_EQ(version(), 1);

    sent.clear();
    distributor().setDefault();
    EXPECT_EQ(value(15), 20);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(told, 2);
}

// A report from the platform used to be echoed back as a set command.
TEST_F(SettingsTableTest, AReportIsStoredAndAnnouncedAndNothingIsSentBack) {
    struct Case {
        std::string text;
        int n;
        int expected; // value of setting n afterwards
        bool stored;
    };
    const std::vector<Case> cases = {
        {"1 2 31 125", 31, 125, true}, {"1 2 3 7", 3, 7, true}, // beyond the options: kept as received
        {"1 2 0 0", 0, 0, true},       {"1 2 36 1", 36, 1, true}, {"1 2 37 1", 36, 1, false},
        {"1 2 -1 1", 0, 0, false},     {"1 2 14", 14, 2, false},  {"1 2 14 ", 14, 2, false},
        {"1 2 14 x", 14, 2, false},    {"1 2 x 5", 0, 0, false},  {"1 2 14 99999999999", 14, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = version();
        receive(c.text);
        EXPECT_EQ(value(c.n), c.expected);
        EXPECT_EQ(version(), before + (c.stored ? 1 : 0));
    }
    EXPECT_TRUE(sent.empty());
}

namespace {

class ClockTest : public SentCommandsFixture {
protected:
    RtcModelNotifier& rtc() { return appRef.read(rtcPrdr); }
    void receive(const std::string& text) { distributor().receiver(received(text)); }
};

// A date and time in the local time zone, the QDateTime default.
QDateTime local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

// A reply "1 11 0 h m s weekday day month year" becomes local time with calendar rollover. For
// example, 23:60 on 31 December 2025 becomes 1 January 2026, and hour 25 on day 0 of March 2026 is
// 28 February plus 25 hours, 1 March 01:00. A short reply, a non-number, an overflowing year, or a
// subcode other than 0 keeps the previous time.
TEST_F(ClockTest, AClockReplyBecomesLocalTimeAndRollsOverLikeACalendar) {
    struct Case {
        std::string text;
        QDateTime expected;
    };
    const QDateTime first = local(2026, 7, 15, 9, 5, 7);
    const std::vector<Case> cases = {
        {"1 11 0 9 5 7 3 15 7 2026", first},
        {"1 11 0 23 60 0 1 31 12 2025", local(2026, 1, 1, 0, 0, 0)},
        {"1 11 0 0 0 0 1 1 13 2026", local(2027, 1, 1, 0, 0, 0)},
        {"1 11 0 12 0 0 1 30 2 2026", local(2026, 3, 2, 12, 0, 0)},
        {"1 11 0 0 0 -1 1 1 1 2026", local(2025, 12, 31, 23, 59, 59)},
        {"1 11 0 25 0 0 9 0 3 2026", local(2026, 3, 1, 1, 0, 0)}, // the weekday is not read
        // Changes nothing: short, or a word the clock reads is not a number.
        {"1 11 0 9 5 7 3 15 7", local(2026, 3, 1, 1, 0, 0)},
        {"1 11 0 9 x 7 3 15 7 2026", local(2026, 3, 1, 1, 0, 0)},
        {"1 11 0 9 5 7 3 15 7 99999999999999", local(2026, 3, 1, 1, 0, 0)},
        {"1 11 2 9 5 7 3 15 7 2026", local(2026, 3, 1, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        receive(c.text);
        EXPECT_EQ(rtc().state().dataTime, c.expected);
    }
}

// "1 11 1 t" stores t as the temperature. A missing value, a word or nan keeps the old one, and a
// "1 20" reply leaves it unchanged. setDefault keeps the clock's record as it was.
TEST_F(ClockTest, ATemperatureReplyIsReadAsARealAndAResetKeepsTheClock) {
    EXPECT_EQ(rtc().state().temperature, kInitialBoardTemperature);
    for (const auto& [text, expected] : std::vector<std::pair<std::string, double>>{{"1 11 1 31.25", 31.25},
                                                                                    {"1 11 1", 31.25},
                                                                                    {"1 11 1 warm", 31.25},
                                                                                    {"1 11 1 nan", 31.25},
                                                                                    {"1 11 1 -4.5", -4.5},
                                                                                    {"1 20 40", -4.5}}) {
        SCOPED_TRACE(text);
        receive(text);
        EXPECT_EQ(rtc().state().temperature, expected);
    }
    receive("1 11 0 9 5 7 3 15 7 2026");
    const auto before = rtc().record();
    distributor().setDefault();
    EXPECT_EQ(rtc().record(), before);
}

TEST_F(ClockTest, SettingTheClockSendsTheLocalTimeWithMondayAsOneThenReadsItBack) {
    // The clock's source of the current time is fixed to Sunday 1 March 2026 at 08:04:09.
    RtcModelNotifier clock(zelvo::testing::keepingSender(sent), [] { return local(2026, 3, 1, 8, 4, 9); });
    clock.setCurrentDataTime();
    // Sunday is sent as 7 with Monday as 1, followed by the two read-back requests.
    EXPECT_EQ(sent, (std::vector<std::string>{"1 11=8 4 9 7 1 3 2026", "1 11 ", "1 20 "}));
}
