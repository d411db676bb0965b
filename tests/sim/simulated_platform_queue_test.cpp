#include "sim/features/can_bus.h"
#include "sim/simulated_platform.h"
#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace zelvo;
using namespace zelvo::sim;

namespace {

// Far more CAN frames a second than the link carries (about 3,500).
constexpr int kFloodFramesPerSecond = 1'000'000;
constexpr std::string_view kBatchHead = "3 0 0 ";

// The link to a platform whose CAN interface is connected and forwards a
// flood of frames.
class CanFlood : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(link.connected);
        platform().inspect<SimCanBus>([](SimCanBus& can) { can.framesPerSecond = kFloodFramesPerSecond; });
        link.send("3 3=2");
        link.send("3 2=4 1");
        // Their two state replies come before the first batch.
        ASSERT_TRUE(receiveUntil("3 3 ", 1));
        ASSERT_TRUE(receiveUntil("3 3 ", 1));
    }

    SimulatedPlatform& platform() { return backend->platform(); }

    // Reads until a message that starts with `head`, at most `limit` messages.
    std::optional<std::string> receiveUntil(std::string_view head, size_t limit) {
        for (size_t n = 0; n < limit; ++n) {
            auto message = link.receive();
            if (!message)
                return std::nullopt;
            if (message->starts_with(head))
                return message;
        }
        return std::nullopt;
    }

    std::shared_ptr<SimulatedBackend> backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link{backend};
};

} // namespace

// The FIFO holds no more than the streams' share however much a stream is
// asked for; what does not fit is dropped and counted, tick after tick.
TEST_F(CanFlood, TheFifoStaysBoundedAndCountsWhatItDrops) {
    ASSERT_TRUE(receiveUntil(kBatchHead, 1));
    size_t dropped = platform().droppedMessages();
    EXPECT_GT(dropped, 0u);
    for (int tick = 0; tick < 3; ++tick) {
        // The stream ticks every 10 ms, about ten reads apart.
        for (int n = 0; n < 50 && platform().droppedMessages() == dropped; ++n) {
            ASSERT_TRUE(link.receive());
            ASSERT_LE(platform().queuedReports(), kSimStreamReports);
        }
        EXPECT_GT(platform().droppedMessages(), dropped);
        dropped = platform().droppedMessages();
    }
}

// A command sent into the flood is answered behind at most the streams'
// share of the FIFO, and every batch after it packs no more frames than the
// new setting allows.
TEST_F(CanFlood, RepliesGetThroughAndBatchesKeepTheFramesPerPacket) {
    for (const int framesPerPacket : {1, 3, 7, 5}) {
        SCOPED_TRACE(framesPerPacket);
        link.send("3 2=0 " + std::to_string(framesPerPacket - 1));
        const auto state = receiveUntil("3 3 ", kSimStreamReports + 8);
        ASSERT_TRUE(state) << "no reply within the streams' share of the FIFO";
        EXPECT_EQ(state->substr(0, 8), "3 3 1 " + std::to_string(framesPerPacket) + " ");
        for (int batch = 0; batch < 20; ++batch) {
            const auto message = receiveUntil(kBatchHead, 1);
            ASSERT_TRUE(message && message->size() > kBatchHead.size());
            const int count = static_cast<uint8_t>((*message)[kBatchHead.size()]) >> 5;
            EXPECT_GE(count, 1);
            EXPECT_LE(count, framesPerPacket);
        }
    }
}
