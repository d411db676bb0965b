#include "app/driver/hid_report_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zelvo;

namespace {

HidWorkerReport receivedReport(int number) {
    auto text = std::to_string(number);
    return {HidWorkerKind::reader, WorkState::ok, HidStopReason::requested, 1,
            std::make_shared<const CommandMsg>(
                byteToCommandMsg(text.size(), reinterpret_cast<const uint8_t*>(text.data())))};
}

HidWorkerReport bare(HidWorkerKind kind, WorkState state) {
    return {kind, state, HidStopReason::requested, 1, nullptr};
}

// The UI side: counts wake-ups and lets a test wait for the next one.
struct Waker {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    void wake() {
        {
            std::lock_guard lock(mutex);
            ++wakes;
        }
        woken.notify_all();
    }
    void waitBeyond(int seen) {
        std::unique_lock lock(mutex);
        woken.wait(lock, [&] { return wakes > seen; });
    }
    int count() {
        std::lock_guard lock(mutex);
        return wakes;
    }
};

} // namespace

TEST(HidReportQueue, ABurstWakesTheUiOnceKeepsItsOrderAndFoldsAlikeNotices) {
    Waker waker;
    HidReportQueue queue([&] { waker.wake(); });
    EXPECT_TRUE(queue.add(receivedReport(1)));
    EXPECT_TRUE(queue.add(bare(HidWorkerKind::writer, WorkState::ok)));
    EXPECT_TRUE(queue.add(bare(HidWorkerKind::writer, WorkState::ok)));
    EXPECT_TRUE(queue.add(bare(HidWorkerKind::writer, WorkState::error)));
    EXPECT_TRUE(queue.add(receivedReport(2)));
    EXPECT_TRUE(queue.add(bare(HidWorkerKind::reader, WorkState::disconnected)));
    EXPECT_EQ(waker.count(), 1);

    std::vector<HidWorkerReport> batch;
    queue.takeAll(batch);
    ASSERT_EQ(batch.size(), 5u);
    EXPECT_EQ(batch[0].message->text, "1");
    EXPECT_EQ(batch[1].state, WorkState::ok);
    EXPECT_EQ(batch[1].count, 2) << "two written reports in a row make one notice";
    EXPECT_EQ(batch[2].state, WorkState::error);
    EXPECT_EQ(batch[3].message->text, "2");
    EXPECT_EQ(batch[4].state, WorkState::disconnected);

    queue.add(bare(HidWorkerKind::writer, WorkState::ok));
    EXPECT_EQ(waker.count(), 2) << "the first report after a take wakes the UI again";
}

TEST(HidReportQueue, AFullQueueHoldsTheWorkerUntilTheUiTakesAndLosesNothing) {
    constexpr int kLimit = 4;
    constexpr int kReports = 200;
    Waker waker;
    HidReportQueue queue([&] { waker.wake(); }, kLimit);
    std::thread worker([&] {
        for (int i = 0; i < kReports; ++i)
            queue.add(receivedReport(i));
    });
    std::vector<std::string> texts;
    std::vector<HidWorkerReport> batch;
    int seen = 0;
    while (texts.size() < static_cast<size_t>(kReports)) {
        waker.waitBeyond(seen);
        seen = waker.count();
        queue.takeAll(batch);
        EXPECT_LE(batch.size(), static_cast<size_t>(kLimit));
        for (const HidWorkerReport& report : batch)
            texts.push_back(report.message->text);
    }
    worker.join();
    for (int i = 0; i < kReports; ++i)
        ASSERT_EQ(texts[static_cast<size_t>(i)], std::to_string(i));
}

TEST(HidReportQueue, ClosingReleasesAWorkerWaitingForRoomAndDropsWhatComesAfter) {
    HidReportQueue queue({}, 1);
    ASSERT_TRUE(queue.add(receivedReport(1)));
    std::atomic<bool> taken{true};
    std::thread worker([&] { taken = queue.add(receivedReport(2)); });
    queue.close();
    worker.join();
    EXPECT_FALSE(taken);
    EXPECT_FALSE(queue.add(bare(HidWorkerKind::reader, WorkState::disconnected)));
    std::vector<HidWorkerReport> batch;
    queue.takeAll(batch);
    EXPECT_TRUE(batch.empty());
}
