/*
 * Checks the text shown for one frame: its period in milliseconds to one decimal, the copy line of
 * hex id, bracketed DLC and data bytes, and the local time and date to the millisecond.
 */
#include "app/pages/can_bus/backend/can_frame_text.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zelvo;

TEST(CanFrameTextTest, PeriodsTimesAndTheCopyText) {
    CanFrame frame{CanIdType::extended, 0x123, 2, {}, 0, {0x10, 0xFF}, {}};
    for (const auto& [us, text] : std::vector<std::pair<int64_t, std::string>>{
             {100000, "100"}, {12345, "12.3"}, {0, "0"}, {1500, "1.5"}}) {
        frame.period = CanMicroseconds{us};
        EXPECT_EQ(canFramePeriod(frame), text);
    }
    EXPECT_EQ(canFrameCopyText(frame), "0x00000123 [2] 10 FF");
    frame.dlc = 0;
    frame.data.clear();
    frame.type = CanIdType::standard;
    frame.id = 7;
    EXPECT_EQ(canFrameCopyText(frame), "0x007 [0] ");

    const QDateTime local(QDate(2025, 3, 4), QTime(9, 5, 3, 7), Qt::LocalTime);
    // The extra 999 µs must not move the millisecond, so the shown time ends in 007, not 008.
    const CanTimePoint at{CanMicroseconds{local.toMSecsSinceEpoch() * 1000 + 999}};
    EXPECT_EQ(canFrameTime(at), "09:05:03.007");
    EXPECT_EQ(canFrameDate(at), "04.03.2025 09:05:03.007");
}
