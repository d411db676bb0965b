/*
 * Checks the queue that carries the HID workers' reports to the UI thread. Workers call `add`, the
 * queue calls the wake callback given at construction when the UI should come, and the UI empties
 * the queue with `takeAll`. A limit makes `add` block while the queue is full, and `close`
 * releases a blocked worker and refuses everything after. Level frames are held instead of waking
 * the UI. They stay until another kind of report comes, the oldest has waited the hold time,
 * `wakeIfDue` finds them due, or too many are waiting. An injected clock lets the test move that
 * time by hand.
 */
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

// Declared ahead so that `receivedReport` can use it.
HidWorkerReport receivedText(const std::string& text);

HidWorkerReport receivedReport(int number) {
    return receivedText(std::to_string(number));
}

HidWorkerReport receivedText(const std::string& text) {
    // The fields are positional: kind, state, stop reason, a count of 1 that folding raises, and
    // the received message.
    return {HidWorkerKind::reader, WorkState::ok, HidStopReason::requested, 1,
            std::make_shared<const CommandMsg>(
                byteToCommandMsg(text.size(), reinterpret_cast<const uint8_t*>(text.data())))};
}

// A frame of the platform's level stream, told apart by its last word.
HidWorkerReport levelFrame(int number) {
    // Every frame shares its first two words, so only the number tells frames apart in the checks.
    return receivedText("4 0 " + std::to_string(number));
}

HidWorkerReport bare(HidWorkerKind kind, WorkState state) {
    // Carries no message, which the level test's list shows as "-".
    return {kind, state, HidStopReason::requested, 1, nullptr};
}

// The UI side: counts wake-ups and lets a test wait for the next one.
struct Waker {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    // The count rises under the lock and the notify follows outside it, so a waiter sees the new
    // count when it wakes.
    void wake() {
        {
            std::lock_guard lock(mutex);
            ++wakes;
        }
        woken.notify_all();
    }
    // The predicate covers a wake that came before the wait, as well as a spurious one.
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

// Six adds but only one wake, because only the first add after a take wakes the UI. Of the three
// writer notices, the two `ok` ones in a row fold into one with a count of 2 while the `error`
// stays apart. So six reports give a batch of five, in their order.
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
    // A limit far below the number of reports makes the worker block many times.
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
        // The count is read before the take, so a wake that comes after the take exceeds `seen`.
        // Reading it after the take could swallow such a wake and leave the loop waiting for good.
        seen = waker.count();
        queue.takeAll(batch);
        // The queue never holds more than its limit, so no batch can either.
        EXPECT_LE(batch.size(), static_cast<size_t>(kLimit));
        for (const HidWorkerReport& report : batch)
            texts.push_back(report.message->text);
    }
    worker.join();
    // All 200 reports arrive, each exactly once and in the order they were added.
    for (int i = 0; i < kReports; ++i)
        ASSERT_EQ(texts[static_cast<size_t>(i)], std::to_string(i));
}

TEST(HidReportQueue, ClosingReleasesAWorkerWaitingForRoomAndDropsWhatComesAfter) {
    // No wake callback and room for a single report.
    HidReportQueue queue({}, 1);
    ASSERT_TRUE(queue.add(receivedReport(1)));
    std::atomic<bool> taken{true};
    // The worker either blocks for room or, if `close` came first, is refused at once; either way
    // `add` answers false.
    std::thread worker([&] { taken = queue.add(receivedReport(2)); });
    queue.close();
    worker.join();
    EXPECT_FALSE(taken);
    EXPECT_FALSE(queue.add(bare(HidWorkerKind::reader, WorkState::disconnected)));
    std::vector<HidWorkerReport> batch;
    // Closing also dropped the report that was already queued, so nothing is taken.
    queue.takeAll(batch);
    EXPECT_TRUE(batch.empty());
}

TEST(HidReportQueue, LevelFramesWaitForTheUisNextVisitNoLongerThanTheHoldTime) {
    using namespace std::chrono_literals;
    Waker waker;
    // The clock starts at its epoch and moves only when the test adds to `now`.
    std::chrono::steady_clock::time_point now{};
    HidReportQueue queue([&] { waker.wake(); }, kHidReportQueueLimit, [&] { return now; });
    std::vector<HidWorkerReport> batch;
    const auto texts = [&batch] {
        std::vector<std::string> list;
        for (const HidWorkerReport& report : batch)
            list.push_back(report.message ? report.message->text : "-");
        return list;
    };

    EXPECT_FALSE(queue.heldFor()) << "nothing waits";
    queue.add(levelFrame(1));
    now += 4ms;
    queue.add(levelFrame(2));
    EXPECT_EQ(waker.count(), 0) << "level frames alone do not wake the UI";
    // `heldFor` tells how long until the oldest frame is due. After 4 ms of waiting 6 ms remain,
    // so the hold time in this trace is 4 + 6 = 10 ms.
    EXPECT_EQ(queue.heldFor(), std::chrono::microseconds(6ms)) << "measured from the oldest frame";
    queue.wakeIfDue();
    EXPECT_EQ(waker.count(), 0);
    now += 6ms;
    // At 10 ms the oldest frame has waited the whole hold time.
    queue.wakeIfDue();
    EXPECT_EQ(waker.count(), 1) << "the oldest frame waited the hold time";
    EXPECT_FALSE(queue.heldFor()) << "the UI is on its way";
    queue.add(levelFrame(3));
    // A wake is already pending, so a frame added now waits for it and asks for no other.
    queue.wakeIfDue();
    EXPECT_EQ(waker.count(), 1) << "a frame rides along with the wake asked for";
    queue.takeAll(batch);
    EXPECT_EQ(texts(), (std::vector<std::string>{"4 0 1", "4 0 2", "4 0 3"}));

    // Anything else wakes the UI at once and takes the frames before it along.
    queue.add(levelFrame(4));
    // The frame queued before this message leaves with it, first in the batch.
    queue.add(receivedText("1 2 14 1"));
    EXPECT_EQ(waker.count(), 2);
    queue.takeAll(batch);
    EXPECT_EQ(texts(), (std::vector<std::string>{"4 0 4", "1 2 14 1"}));
    queue.add(levelFrame(5));
    queue.add(bare(HidWorkerKind::writer, WorkState::ok));
    EXPECT_EQ(waker.count(), 3) << "a writer's notice wakes the UI too";
    queue.takeAll(batch);
    EXPECT_EQ(texts(), (std::vector<std::string>{"4 0 5", "-"}));

    // A frame that comes when the oldest has waited long enough wakes by itself.
    queue.add(levelFrame(6));
    // Frame 6 reaches the hold time just as frame 7 comes, so that add wakes the UI by itself.
    now += kHidReportHoldTime;
    queue.add(levelFrame(7));
    EXPECT_EQ(waker.count(), 4);
    queue.takeAll(batch);

    // However young, only so many frames wait.
    for (size_t i = 1; i < kHidHeldReportLimit; ++i)
        queue.add(levelFrame(static_cast<int>(i)));
    EXPECT_EQ(waker.count(), 4);
    queue.add(levelFrame(0));
    EXPECT_EQ(waker.count(), 5);
    queue.takeAll(batch);
    EXPECT_EQ(batch.size(), kHidHeldReportLimit);
}
