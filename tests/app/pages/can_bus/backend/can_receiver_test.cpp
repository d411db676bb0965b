/*
 * Feeds received messages straight into a CanBus receiver and checks what reaches the shared
 * message store, the frame counter and the state notifier. Frame batches are binary after a text
 * head: each frame has a header byte, a two- or four-byte little-endian id and its data. State and
 * vehicle replies are text that is either read whole or refused. Notifier commands change the
 * state and send their text to the fixture's recording sender.
 */
#include "app/pages/can_bus/backend/can_receiver.h"

#include "app/driver/distributor.h"
#include "app/pages/can_bus/backend/can_const.h"
#include "app/pages/can_bus/backend/can_snapshot.h"
#include "tests/app/pages/can_bus/backend/can_fixture.h"

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::CanFixture;

namespace {

class CanReceiverTest : public CanFixture {
protected:
    void receive(const CommandMsgRef& msg) { bus.receiver(*msg); }
    CanBus bus;
};

} // namespace

TEST_F(CanReceiverTest, BatchesStoreTheirCountedFramesAndBumpTheCounterPerFrame) {
    int told = 0;
    auto watch = appRef.read(canFramePrdr).listen([&](const CanModel&) { ++told; });

    // Two frames declared (0x42: count 2, standard, DLC 1), one present.
    receive(batch({0x42, 0x23, 0x01, 0xAA}));
    ASSERT_EQ(store().size(), 1u);
    const CanFrame* frame = store().find(CanIdType::standard, 0x123);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->dlc, 1);
    EXPECT_EQ(frame->data, std::vector<uint8_t>{0xAA});
    // A frame seen once has count 0 and no period; both start with the second reception of that
    // type and id.
    EXPECT_EQ(frame->count, 0);
    EXPECT_EQ(frame->period, 0us);
    EXPECT_EQ(counter(), 1);

    // Seven frames: standard ids 1..6 with no data, then one extended.
    std::vector<uint8_t> seven;
    for (uint8_t n = 1; n <= 6; ++n) {
        // 0xE0 puts a count of seven in the first header's top bits; the later headers carry only
        // DLC 0 and the standard bit.
        seven.push_back(n == 1 ? 0xE0 : 0x00);
        seven.insert(seven.end(), {n, 0x00});
    }
    // Header 0x05: bit 0 marks an extended id and 0x04 >> 1 gives DLC 2; the id bytes 78 56 34 12
    // read as 0x12345678.
    seven.insert(seven.end(), {0x05, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02});
    receive(batch(seven));
    EXPECT_EQ(counter(), 8);
    EXPECT_EQ(store().size(), 8u);
    ASSERT_NE(store().find(CanIdType::extended, 0x12345678), nullptr);
    EXPECT_EQ(store().find(CanIdType::extended, 0x12345678)->data, (std::vector<uint8_t>{0x01, 0x02}));
    EXPECT_EQ(told, 2) << "listeners are told once per batch";

    // Top bits 0 in the first header: nothing, whatever follows.
    receive(batch({0x02, 0x00, 0x03, 0xFF}));
    EXPECT_EQ(counter(), 8);
    EXPECT_EQ(store().size(), 8u);
}

TEST_F(CanReceiverTest, FramesThatNoFileCouldHoldAreDroppedAndTheRestOfTheBatchIsRead) {
    // DLC 9 (header 0x12 in a batch of three) with its nine bytes, a standard
    // id 0x800, then a good frame.
    std::vector<uint8_t> bytes = {0x72, 0x01, 0x00};
    bytes.insert(bytes.end(), 9, 0xEE);
    bytes.insert(bytes.end(), {0x02, 0x00, 0x08, 0x11, 0x02, 0x07, 0x00, 0x22});
    receive(batch(bytes));
    EXPECT_EQ(store().size(), 1u);
    EXPECT_NE(store().find(CanIdType::standard, 7), nullptr);
    EXPECT_EQ(counter(), 1);
}

TEST_F(CanReceiverTest, TypesAreKeptApartAndPeriodsComeFromTheMonotonicClock) {
    const auto frameWith = [](uint8_t header, std::vector<uint8_t> id) {
        std::vector<uint8_t> bytes(1 + id.size());
        // 0x20 makes each batch one frame; the caller's header adds only the type bit, so the DLC
        // is 0.
        bytes[0] = static_cast<uint8_t>(header | 0x20);
        std::copy(id.begin(), id.end(), bytes.begin() + 1);
        return bytes;
    };
    receive(batch(frameWith(0x00, {0x00, 0x01}))); // standard 0x100
    clock->advance(1500us);
    receive(batch(frameWith(0x01, {0x00, 0x01, 0x00, 0x00}))); // extended 0x100
    clock->advance(2500us);
    receive(batch(frameWith(0x00, {0x00, 0x01})));
    ASSERT_EQ(store().size(), 2u);
    const CanFrame* standard = store().find(CanIdType::standard, 0x100);
    const CanFrame* extended = store().find(CanIdType::extended, 0x100);
    ASSERT_TRUE(standard && extended);
    EXPECT_EQ(standard->count, 1);
    // The period runs from the previous reception of the same type and id, 1500 + 2500 = 4000 µs,
    // whatever came between.
    EXPECT_EQ(standard->period, 4000us);
    EXPECT_EQ(extended->count, 0);
    EXPECT_EQ(extended->period, 0us);
    EXPECT_EQ(store().frames().front().type, CanIdType::standard) << "order of first arrival";
}

TEST_F(CanReceiverTest, StateAndVehicleRepliesAreReadWhole) {
    struct Case {
        const char* reply;
        WorkState status;
        int64_t frames, speed;
        bool tx, autoConnect, dataOut;
    };
    // Fields after 3 3: status, frames in packet, speed, tx, auto connect, data out. The frame
    // value 7 comes out as 6 and both 0 and 1 as 0; tx reads false for the text 01.
    const Case cases[] = {
        {"3 3 1 0 6 1 0 1", WorkState::connected, 0, 6, true, false, true},
        {"3 3 2 1 12 0 1 0", WorkState::connecting, 0, 12, false, true, false},
        {"3 3 3 7 -1 01 1 1", WorkState::disconnected, 6, -1, false, true, true},
    };
    for (const Case& c : cases) {
        receive(received(c.reply));
        const CanStateModel& m = canState().state();
        EXPECT_EQ(m.status, c.status) << c.reply;
        EXPECT_EQ(m.framesInPacked, c.frames) << c.reply;
        EXPECT_EQ(m.speed, c.speed) << c.reply;
        EXPECT_EQ(m.txPermision, c.tx) << c.reply;
        EXPECT_EQ(m.autoConnect, c.autoConnect) << c.reply;
        EXPECT_EQ(m.dataOutPermision, c.dataOut) << c.reply;
    }
    const CanStateModel before = canState().state();
    // Refused in turn: a field missing, status 18, a non-number, a short vehicle reply and a
    // letter in a vehicle field; none changes the state.
    for (const char* refused :
         {"3 3 1 7 6 1 1", "3 3 18 7 6 1 1 1", "3 3 1 x 6 1 1 1", "3 6 1 2", "3 6 1 a 0"})
        receive(received(refused));
    EXPECT_EQ(canState().state(), before);

    receive(received("3 6 2 0 5"));
    EXPECT_EQ(canState().state().manufacturer, 2);
    EXPECT_EQ(canState().state().generation, 5);
    EXPECT_TRUE(sent.empty()) << "replies are stored, never sent back";
}

TEST_F(CanReceiverTest, CommandsChangeTheStateFirstAndSendTheirText) {
    CanStateModelNotifier& n = canState();
    n.setSpeed(8);
    n.setFramesInPacked(2);
    n.setTxPermision();
    n.setAutoConnect();
    n.setDataOutPermision();
    // setDataOutPermision toggles: 3 2=4 1, then 3 2=4 0, leaving it off.
    n.setDataOutPermision();
    n.connecting();
    n.copyWith({.status = WorkState::connected, .manufacturer = 1});
    // Once the status is connected, connecting() sends 3 3=4 instead of 3 3=2.
    n.connecting();
    // Each vehicle setter sends the whole record, so manufacturer 2 from the first call is in all
    // three texts.
    n.setCarManufacturer(2);
    n.setCarModel(0);
    n.setCarGeneration(0);
    EXPECT_EQ(sent, (std::vector<std::string>{"3 4=8", "3 2=0 2", "3 2=2 1", "3 2=3 1", "3 2=4 1", "3 2=4 0",
                                              "3 3=2", "3 3=4", "3 6=2 0 0 0 0 0 0", "3 6=2 0 0 0 0 0 0",
                                              "3 6=2 0 0 0 0 0 0"}));
    EXPECT_EQ(n.state().speed, 8);
    EXPECT_EQ(n.state().framesInPacked, 2);
    EXPECT_TRUE(n.state().txPermision);
    EXPECT_FALSE(n.state().dataOutPermision);
}

// Standard ids pad to three hex digits and extended to eight; a standard id too large for three
// digits is printed whole, not cut.
TEST(CanFrameTextTest, IdentifiersAndDataInHex) {
    struct Case {
        CanIdType type;
        uint32_t id;
        const char* hex;
    };
    for (const Case& c :
         {Case{CanIdType::standard, 0x12, "012"}, Case{CanIdType::extended, 0x12, "00000012"},
          Case{CanIdType::standard, 0x7E8, "7E8"}, Case{CanIdType::extended, 0x12345, "00012345"},
          Case{CanIdType::standard, 0x12345, "12345"}}) {
        CanFrame frame;
        frame.type = c.type;
        frame.id = c.id;
        EXPECT_EQ(canHexId(frame), c.hex);
    }
    CanFrame frame{CanIdType::standard, 1, 3, {}, 0, {0x0A, 0xFF, 0x00, 0x42}, {}};
    // Hex data follows the DLC, not the vector: three of the four bytes.
    EXPECT_EQ(canHexData(frame), "0A FF 00");
    frame.dlc = 0;
    EXPECT_EQ(canHexData(frame), "");

    CanFrame copy = copyCanFrame(frame);
    copy.data[0] = 0x55;
    EXPECT_EQ(frame.data[0], 0x0A);
    EXPECT_EQ(copy.data.size(), 4u);
    EXPECT_EQ(*labelAt(canSpeed, 9), "Custom kBit/c");
    EXPECT_FALSE(labelAt(canSpeed, 10));
}
