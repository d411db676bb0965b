#include "app/driver/decimal_words.h"

#include "app/pages/can_bus/backend/can_frame_text.h"
#include "app/pages/can_bus/backend/can_timing_filter.h"
#include "app/pages/can_bus/backend/can_timing_form.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using namespace zelvo;

namespace {

constexpr char kCommaLocale[] = "ru_RU.UTF-8";

// The process's numeric locale switched to one that writes a decimal comma
// for the life of the fixture; the test is skipped where it is not installed.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        _before = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, kCommaLocale))
            GTEST_SKIP() << kCommaLocale << " is not installed";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, _before.c_str()); }

private:
    std::string _before;
};

CanFrame frameWithPeriod(int64_t micros) {
    CanFrame frame;
    frame.period = CanMicroseconds(micros);
    return frame;
}

} // namespace

TEST_F(CommaLocale, NumbersAreWrittenAndReadWithAPoint) {
    EXPECT_EQ(formatDecimal(101.5, 2), "101.50");
    EXPECT_EQ(formatDecimal(-1.26, 1), "-1.3");
    EXPECT_EQ(readDecimal(" 101.5 "), 101.5);
    EXPECT_EQ(readDecimal("+2"), 2.0);
    EXPECT_FALSE(readDecimal("101,5"));
    EXPECT_FALSE(readDecimal(""));
    EXPECT_FALSE(formatDecimal(std::nan(""), 2));

    // Texts whose form is fixed whatever the machine: the period with a
    // point, the CAN seconds with a comma, the timing fields read with either.
    EXPECT_EQ(canFramePeriod(frameWithPeriod(12345)), "12.3");
    EXPECT_EQ(canSeconds(5.0), "5");
    EXPECT_EQ(canSeconds(0.5), "0,5");
    EXPECT_EQ(readCanTimingField("0,25"), 0.25);
    EXPECT_EQ(readCanTimingField("0.25"), 0.25);
    EXPECT_TRUE(std::isnan(readCanTimingField("0x10")));
}

// The test command runs the suite a second time in the users' own locale and
// says so in ZELVO_TEST_LOCALE: that run is worth something only when Qt and
// the C library both took it up.
TEST(TestRunLocale, QtAndTheCLibraryUseTheLocaleTheRunAskedFor) {
    const QString asked = qEnvironmentVariable("ZELVO_TEST_LOCALE");
    if (asked.isEmpty())
        GTEST_SKIP() << "ZELVO_TEST_LOCALE is not set";
    EXPECT_EQ(QLocale::system().name(), asked.section(QLatin1Char('.'), 0, 0));
    EXPECT_STREQ(std::localeconv()->decimal_point, QLocale::system().decimalPoint().toUtf8().constData());
}
