/*
 * Tests the text form behind the timing dialog. canTimingTexts writes a filter out as field texts,
 * and validateCanTimingField checks one named field for range, wholeness and consistency with its
 * neighbour. applyCanTimingForm validates the fields of the chosen mode and returns either a
 * filter or one error per field. Numbers use a comma as the decimal separator.
 */
#include "app/pages/can_bus/backend/can_timing_form.h"

#include <gtest/gtest.h>

using namespace zelvo;

TEST(CanTimingFormTest, OpensWithTheFilterWrittenShort) {
    // Whole values lose their fraction and 0.5 is written "0,5".
    EXPECT_EQ(canTimingTexts(CanTimingFilter{}), (CanTimingTexts{{"interval", "5"},
                                                                 {"tolerance", "0,5"},
                                                                 {"confirmations", "3"},
                                                                 {"window", "10"},
                                                                 {"minimum", "1"},
                                                                 {"maximum", "2"}}));
}

TEST(CanTimingFormTest, FieldsAreCheckedByRangeWholenessAndTheirNeighbour) {
    struct Case {
        CanTimingTexts texts;
        std::string name;
        std::optional<std::string> error;
    };
    // Tolerance is compared with interval only when interval parses, and maximum with minimum only
    // when minimum parses. "3,0" counts as a whole number, and surrounding spaces are ignored.
    const std::vector<Case> cases = {
        {{{"interval", "5"}, {"tolerance", "0,5"}}, "tolerance", std::nullopt},
        {{{"interval", "5"}, {"tolerance", "5"}}, "tolerance", "Допуск должен быть меньше интервала"},
        {{{"interval", "x"}, {"tolerance", "5"}}, "tolerance", std::nullopt},
        {{{"interval", "0,1"}}, "interval", "От 0,2 до 300"},
        {{{"interval", "abc"}}, "interval", "От 0,2 до 300"},
        {{{"tolerance", "300"}}, "tolerance", "От 0 до 299,9"},
        {{{"confirmations", "2,5"}}, "confirmations", "От 2 до 20, целое число"},
        {{{"confirmations", "3,0"}}, "confirmations", std::nullopt},
        {{{"confirmations", " 12 "}}, "confirmations", std::nullopt},
        {{{"window", "61"}}, "window", "От 0,2 до 60"},
        {{{"minimum", "5"}, {"maximum", "4"}}, "maximum", "Не меньше минимума"},
        {{{"minimum", "a"}, {"maximum", "4"}}, "maximum", std::nullopt},
        {{{"minimum", "a"}, {"maximum", "4"}}, "minimum", "От 0 до 600, целое число"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validateCanTimingField(c.name, c.texts), c.error) << c.name;
}

TEST(CanTimingFormTest, ApplyTakesTheShownModeAndKeepsTheOther) {
    const CanTimingFilter given;
    CanTimingTexts texts = canTimingTexts(given);
    texts["confirmations"] = "3,0";
    texts["window"] = "2";
    texts["interval"] = "junk the count mode never reads";
    // In count mode the junk interval is never read, so the form applies. Window comes from the
    // texts, interval stays 5 from `given`, and the byte, enabled and showMeasuring arguments give
    // 3, true and false.
    const CanTimingApply count = applyCanTimingForm(given, true, false, CanTimingMode::count, 3, texts);
    ASSERT_TRUE(count.filter);
    EXPECT_EQ(count.filter->window, 2.0);
    EXPECT_EQ(count.filter->interval, 5.0);
    EXPECT_EQ(count.filter->byte, 3);
    EXPECT_TRUE(count.filter->enabled);
    EXPECT_FALSE(count.filter->showMeasuring);

    // Interval mode does read the junk interval and refuses; only that field appears in errors.
    const CanTimingApply refused = applyCanTimingForm(given, true, true, CanTimingMode::interval, {}, texts);
    EXPECT_FALSE(refused.filter);
    EXPECT_EQ(refused.errors, (std::map<std::string, std::string>{{"interval", "От 0,2 до 300"}}));

    texts["interval"] = "4,5";
    // The interval fields come from the texts, with "3,0" read as 3. Window stays 10 from `given`
    // even though the texts say 2.
    const CanTimingApply interval = applyCanTimingForm(given, true, true, CanTimingMode::interval, {}, texts);
    ASSERT_TRUE(interval.filter);
    EXPECT_EQ(interval.filter->interval, 4.5);
    EXPECT_EQ(interval.filter->confirmations, 3);
    EXPECT_EQ(interval.filter->window, 10.0);
}
