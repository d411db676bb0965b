/*
 * Checks the plain text helpers behind the device information view: uptime seconds shown as days,
 * hours and minutes, missing values shown as an em dash, and the release kind code shown as a
 * name.
 */
#include "app/pages/top_bar/device_info/view/information_format.h"

#include <gtest/gtest.h>

using namespace zelvo;

TEST(InformationFormatTest, UptimeShowsDaysHoursAndMinutes) {
    // Each pair is raw seconds and the expected text: under a minute only seconds show, from an
    // hour on minutes always follow hours, e.g. 90000 s is one day plus 3600 s, so one day, one
    // hour, zero minutes; negative or non-numeric input comes back unchanged.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"0", "0 с"},
        {"59", "59 с"},
        {"60", "1 мин"},
        {"3599", "59 мин"},
        {"3600", "1 ч 0 мин"},
        {"3661", "1 ч 1 мин"},
        {"86400", "1 д 0 ч 0 мин"},
        {"90000", "1 д 1 ч 0 мин"},
        {"-5", "-5"},
        {"abc", "abc"},
        {"-", "—"},
        {"", "—"},
    };
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(formatPlatformUptime(QString::fromUtf8(seconds)), QString::fromUtf8(shown)) << seconds;
}

TEST(InformationFormatTest, MissingValuesShowAnEmDash) {
    for (const char* missing : {"", " ", " - ", "-"})
        EXPECT_EQ(displayValue(QString::fromUtf8(missing)), QStringLiteral("—")) << '"' << missing << '"';
    // Only a lone dash or blank text, padding allowed, counts as missing; a double dash and padded
    // real text are kept as given.
    for (const char* kept : {"--", "1.0", " x "})
        EXPECT_EQ(displayValue(QString::fromUtf8(kept)), QString::fromUtf8(kept));
}

TEST(InformationFormatTest, ReleaseKindNamesStableAndExperimental) {
    EXPECT_EQ(releaseKindLabel(QStringLiteral("0")), QStringLiteral("Стабильный"));
    EXPECT_EQ(releaseKindLabel(QStringLiteral("1")), QStringLiteral("Экспериментальный"));
    // Codes other than 0 and 1 pass through as the bare code.
    EXPECT_EQ(releaseKindLabel(QStringLiteral("2")), QStringLiteral("2"));
}
