/*
 * Tests for deviceResponse. It sends a command through the device command sender and passes each
 * later message to a filter. The filter adds values to a list that starts with an optional initial
 * value. The done callback is called once through a posted event: either when the filter reports
 * complete, or when kDeviceResponseListenLimit runs out on the manual clock. After that the filter
 * sees no more messages.
 */
#include "app/driver/device_response.h"

#include "app/components/clock/ui_clock.h"
#include "app/driver/distributor.h"
#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::DriverFixture;

namespace {

// Collects the last word of the "1 8 n x" replies; the reply with n = 1 ends
// the exchange. Time runs on a manual clock.
class DeviceResponseTest : public DriverFixture {
protected:
    // Replacing the UI clock with a manual one lets time->advance alone decide when the listening
    // limit is reached.
    std::vector<state::Override> overrides() override {
        return {state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, time)};
    }
    // Messages other than four-word "1 8" ones, or with a non-numeric fourth word, are ignored as
    // notComplete. Every call still counts in filterCalls.
    ResponseFilter<int64_t> logFilter() {
        return [this](const CommandMsg& msg, std::vector<int64_t>& list) {
            ++filterCalls;
            if (msg.section != 1 || msg.command != 8 || msg.split.size() != 4)
                return WorkState::notComplete;
            auto v = msg.intAt(3);
            if (!v)
                return WorkState::notComplete;
            list.push_back(*v);
            return msg.value == 1 ? WorkState::complete : WorkState::notComplete;
        };
    }
    std::function<void(DeviceResponseResult<int64_t>)> keepResult() {
        return [this](DeviceResponseResult<int64_t> r) {
            ++doneCalls;
            result = std::move(r);
        };
    }

    std::shared_ptr<clock::ManualClock> time = std::make_shared<clock::ManualClock>();
    int filterCalls = 0;
    int doneCalls = 0;
    DeviceResponseResult<int64_t> result;
};

} // namespace

// Inside the write, an unrelated message is seen and ignored, 5 is added, and 7 is added and
// completes the exchange. The last message is no longer filtered. That makes 3 filter calls and
// the list 42, 5, 7.
TEST_F(DeviceResponseTest, ARepliedRequestCompletesWithTheStandardFirst) {
    // The platform answers inside the write, before the request returns.
    attachWriter(true, [](const std::string& command) {
        if (command != "1 8 0")
            return;
        distributor().receiver(received("4 3 0 45"));
        distributor().receiver(received("1 8 0 5"));
        distributor().receiver(received("1 8 1 7"));
        distributor().receiver(received("1 8 1 9"));
    });
    deviceResponse<int64_t>(appRef.read(deviceCommandSenderProvider), logFilter(), "1 8 0", keepResult(),
                            int64_t{42});
    EXPECT_EQ(doneCalls, 0) << "completed inside the call";
    drainPostedEvents();
    ASSERT_EQ(doneCalls, 1);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.list, (std::vector<int64_t>{42, 5, 7}));
    EXPECT_EQ(filterCalls, 3) << "the filter must see unrelated messages and nothing after completion";
    ASSERT_FALSE(dataConsole().exchangeData().empty());
    EXPECT_EQ(dataConsole().exchangeData().front()->text, "1 8 0");
    EXPECT_EQ(dataConsole().exchangeData().front()->direction, ExchangeDirection::send);
    // Completion must cancel the limit timer, so advancing past the limit afterwards does not call
    // done a second time.
    EXPECT_EQ(time->pendingTimers(), 0) << "the listening limit outlived the exchange";
    time->advance(kDeviceResponseListenLimit);
    EXPECT_EQ(doneCalls, 1);
}

// One reply adds 5 to the initial 42. Nothing completes, so done comes at exactly the limit, not a
// millisecond earlier, and reports incomplete.
TEST_F(DeviceResponseTest, SilenceEndsAtTheListeningLimitWithWhatWasCollected) {
    attachWriter();
    deviceResponse<int64_t>(appRef.read(deviceCommandSenderProvider), logFilter(), "1 8 0", keepResult(),
                            int64_t{42});
    distributor().receiver(received("1 8 0 5"));
    drainPostedEvents();
    time->advance(kDeviceResponseListenLimit - std::chrono::milliseconds(1));
    EXPECT_EQ(doneCalls, 0) << "ended before the limit";
    time->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(doneCalls, 1) << "the request never ended";
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.list, (std::vector<int64_t>{42, 5}));

    const int callsAtLimit = filterCalls;
    distributor().receiver(received("1 8 1 7"));
    drainPostedEvents();
    EXPECT_EQ(filterCalls, callsAtLimit) << "still listening after the limit";
    EXPECT_EQ(doneCalls, 1);
}

// With no writer attached nothing goes out, but the limit still ends the request. With no initial
// value given, the list is empty.
TEST_F(DeviceResponseTest, ARequestWithoutAWriterStillEnds) {
    deviceResponse<int64_t>(appRef.read(deviceCommandSenderProvider), logFilter(), "1 8 0", keepResult());
    time->advance(kDeviceResponseListenLimit);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.list.empty());
    EXPECT_TRUE(written.empty());
}
