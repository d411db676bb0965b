/*
 * Runs the CAN backend against the simulated platform over the USB link fixture. Settings go out
 * as command text and come back through the state notifier once the platform echoes them. Frames
 * then stream into the shared message store and bump the frame counter. The single test then
 * unplugs and replugs the platform to show that the store and counter survive the link going down
 * and that streaming resumes without adding ids.
 */
#include "app/driver/transmitter.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "sim/features/can_bus.h"
#include "tests/app/driver/usb_link_fixture.h"

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::UsbLinkFixture;
using zelvo::testing::waitFor;

namespace {

class CanLinkTest : public UsbLinkFixture {
protected:
    std::shared_ptr<clock::UiClock> uiClock() override { return programClock(); }
    void send(const std::string& text) { appRef.read(deviceCommandSenderProvider)(text); }
    const CanStateModel& canState() { return appRef.read(canStatePrdr).state(); }
    CanMessageMap& store() { return appRef.read(canMessageMapProvider); }
    int64_t counter() { return appRef.read(canFramePrdr).state().counter; }
};

} // namespace

// The simulated platform answers the CAN requests, echoes its settings and,
// once CAN is connected and output permitted, streams frames of both id types
// with counting, rhythmic and constant bytes. The store outlives the link.
TEST_F(CanLinkTest, ThePlatformStreamsFramesThatOutliveAReconnect) {
    connectByHand();
    // Vehicle record, frames per packet and speed, the same texts the notifier sends from its
    // setters; the wait watches speed because the last command sets it.
    send("3 6=2 0 0 0 0 0 0");
    send("3 2=0 4");
    send("3 4=7");
    ASSERT_TRUE(waitFor([&] { return canState().speed == 7; }));
    EXPECT_EQ(canState().manufacturer, 2);
    EXPECT_EQ(canState().framesInPacked, 4);
    EXPECT_EQ(canState().status, WorkState::disconnected);
    EXPECT_EQ(store().size(), 0u) << "nothing streams before CAN is connected";

    // 3 3=2 starts connecting and 3 2=4 1 permits data output, as connecting() and
    // setDataOutPermision() send them.
    send("3 3=2");
    send("3 2=4 1");
    ASSERT_TRUE(waitFor([&] { return canState().dataOutPermision && store().size() == 12; }));
    EXPECT_EQ(canState().status, WorkState::connected);
    ASSERT_NE(store().find(CanIdType::extended, 0x18DA0002), nullptr);
    EXPECT_EQ(store().find(CanIdType::extended, 0x18DA0002)->dlc, 8);
    ASSERT_NE(store().find(CanIdType::standard, 0x100), nullptr);
    const CanFrame counting = *store().find(CanIdType::standard, 0x100);
    ASSERT_TRUE(
        waitFor([&] { return store().find(CanIdType::standard, 0x100)->count >= counting.count + 3; }));
    const CanFrame later = *store().find(CanIdType::standard, 0x100);
    // Both sides are cast to uint8_t so the comparison still holds when byte 0 wraps from 255 to
    // 0.
    EXPECT_EQ(static_cast<uint8_t>(later.data[0] - counting.data[0]),
              static_cast<uint8_t>(later.count - counting.count))
        << "byte 0 counts the sender's frames";
    EXPECT_EQ(later.data[7], 0x70) << "the last bytes stay";
    EXPECT_GT(later.period.count(), 0);

    send("3 2=4 0");
    ASSERT_TRUE(waitFor([&] { return !canState().dataOutPermision; }));
    // Size and counter are taken only after output stops, so no frame lands between taking them
    // and the unplug.
    const int64_t before = counter();
    const size_t ids = store().size();
    platform().unplug();
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    platform().replug();
    link().connectUsb();
    ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::connected; }));
    EXPECT_EQ(store().size(), ids);
    EXPECT_GE(counter(), before);
    send("3 2=4 1");
    ASSERT_TRUE(waitFor([&] { return counter() > before + 10; }));
    EXPECT_EQ(store().size(), ids);
}
