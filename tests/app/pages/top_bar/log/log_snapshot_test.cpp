/*
 * Checks the parsers that turn the platform's log replies into model rows: the detail filter for
 * per-operation counters, the totals filter, code labels, and the rules that decide whether a
 * count is positive and a row has failures.
 */
#include "app/pages/top_bar/log/backend/log_repository.h"
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Builds a command message from plain text as if it had come over the link.
CommandMsg msg(std::string_view text) {
    return byteToCommandMsg(text.size(), reinterpret_cast<const uint8_t*>(text.data()));
}

} // namespace

// "1 8 2" ends the detail list at once: complete, with no rows added.
TEST(LogSnapshotTest, AnImmediateEndGivesAnEmptyList) {
    std::vector<ExchangeDetailLogModel> rows;
    EXPECT_EQ(deatiledLogFilter(msg("1 8 2"), rows), WorkState::complete);
    EXPECT_TRUE(rows.empty());
}

// Only replies of section 1, kind 8, type 1 with a known numeric code and at least ten words
// become rows; words past the tenth are ignored and the code text is kept as sent, so "07" stays
// "07" while its name comes from the code.
TEST(LogSnapshotTest, BadRowsAreDroppedAndTheOthersKept) {
    std::vector<ExchangeDetailLogModel> rows;
    for (const char* text : {
             "1 8 1 7 0 0 0 5 0 0",
             "1 8 1 42 1 1 1 1 1 1",  // no such code
             "1 8 1 -1 1 1 1 1 1 1",  // no such code
             "1 8 1 3 1 1 1 1 1",     // nine words
             "1 8 1 x 1 1 1 1 1 1",   // not a code
             "1 8 0 0 1 2 3 4 5 6 7", // totals
             "4 8 1 3 1 1 1 1 1 1",   // another section
             "1 8 1 07 0 9 0 0 0 0 extra",
         })
        EXPECT_EQ(deatiledLogFilter(msg(text), rows), WorkState::notComplete) << text;
    const std::vector<ExchangeDetailLogModel> expected = {
        {"7", "Звись в SPI FLASH", "0", "0", "0", "5", "0", "0"},
        {"07", "Звись в SPI FLASH", "0", "9", "0", "0", "0", "0"},
    };
    EXPECT_EQ(rows, expected);
}

// Totals need type 0 and at least eleven words; on success the single list entry becomes the eight
// counters after the header, e.g. "1 8 0 1 … 9" keeps 1 to 8 and drops 9; a failed reply leaves
// the default entry alone.
TEST(LogSnapshotTest, TotalsNeedElevenWordsAndIgnoreTheRest) {
    std::vector<ExchangeTotalLogModel> list{totalLogDefault()};
    EXPECT_EQ(totalLogFilter(msg("1 8 0 1 2 3 4 5 6 7"), list), WorkState::notComplete);
    EXPECT_EQ(totalLogFilter(msg("1 8 1 1 2 3 4 5 6 7 8"), list), WorkState::notComplete);
    EXPECT_EQ(list, std::vector{totalLogDefault()});
    EXPECT_EQ(totalLogFilter(msg("1 8 0 1 2 3 4 5 6 7 8 9"), list), WorkState::complete);
    EXPECT_EQ(list, (std::vector<ExchangeTotalLogModel>{{"1", "2", "3", "4", "5", "6", "7", "8"}}));
}

TEST(LogSnapshotTest, CodesKeepThePlatformsLabels) {
    EXPECT_EQ(label(ExchnageLogCode::empty), "Пустой");
    EXPECT_EQ(label(ExchnageLogCode::usbCdcWrite), "Чтение из USB CDC");
    EXPECT_EQ(label(ExchnageLogCode::stmFlashLock), "Разблокировка Flash Stm32");
    EXPECT_EQ(label(ExchnageLogCode::stmFlashUnlock), "Блокировка Flash Stm32");
    EXPECT_EQ(label(ExchnageLogCode::canRead), "Чтение из CAN шины");
}

// A count is positive only when it parses as a number above zero; a row fails when errors,
// timeouts, queue timeouts or no-link is positive, while the 9 and 4 already set in the quiet row
// never count.
TEST(LogSnapshotTest, FailuresCountErrorsTimeoutsQueueAndLinkButNotBusy) {
    for (const char* text : {"0", "-2", "abc", ""})
        EXPECT_FALSE(logCountPositive(text)) << '"' << text << '"';
    EXPECT_TRUE(logCountPositive("3"));
    const ExchangeDetailLogModel quiet{"3", "", "0", "9", "0", "4", "0", "0"};
    EXPECT_FALSE(logHasFailures(quiet));
    for (auto field : {&ExchangeDetailLogModel::errors, &ExchangeDetailLogModel::timeouts,
                       &ExchangeDetailLogModel::queueTimeouts, &ExchangeDetailLogModel::noLink}) {
        ExchangeDetailLogModel row = quiet;
        row.*field = "1";
        EXPECT_TRUE(logHasFailures(row));
    }
}
