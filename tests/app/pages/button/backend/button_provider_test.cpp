/*
 * Tests the section-6 receiver and the ExternalControlModelNotifier together on one app-wide
 * container. The sender is overridden to append every command text to `sent`, so a test can check
 * that received replies never cause anything to be sent. receive() parses a text and hands it to
 * the receiver. The record and the button list are then read back from externalControlPrdr and
 * buttonList.
 */
#include "app/pages/button/backend/button_provider.h"

#include "app/components/state/app_ref.h"
#include "app/pages/button/backend/button_receiver.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// The notifier and the section-6 receiver on an app-wide container whose
// sender keeps what it is given.
class ExternalControlTest : public zelvo::testing::DriverFixture {
protected:
    // Replaces the container's sender so that commands are kept in `sent` rather than sent out.
    std::vector<state::Override> overrides() override {
        return {zelvo::testing::senderOverride(zelvo::testing::keepingSender(sent))};
    }
    ExternalControlModelNotifier& model() { return appRef.read(externalControlPrdr); }
    ButtonList& list() { return appRef.read(buttonList); }
    void receive(std::string_view text) { receiver.receiver(*received(text)); }
    // The record holds, in order, the update counter, the ADC interval and the two encoder types,
    // as record() builds it.
    ExternalControlModel settings() const { return appRef.read(externalControlPrdr).state(); }

    ExternalControl receiver;
    std::vector<std::string> sent;
};

ExternalControlModel record(int64_t counter, int64_t adc, int64_t e1, int64_t e2) {
    return {counter, adc, e1, e2};
}

} // namespace

// Defaults are counter 0, ADC interval 150 and both encoder types 0. Accepted values: ADC interval
// 1 to 255, written in decimal or hex (0x10 gives 16). Encoder 1 or 2 type 0 or 1. Refused:
// channel 3, encoder value 2, an extra token and a non-number. Trailing blanks are dropped before
// tokens are counted.
TEST_F(ExternalControlTest, InputSettingsCheckTheirRangesAndLeaveTheCounter) {
    EXPECT_EQ(settings(), record(0, 150, 0, 0));
    const std::pair<const char*, ExternalControlModel> steps[] = {
        {"6 2 0 0", record(0, 150, 0, 0)},   {"6 2 0 256", record(0, 150, 0, 0)},
        {"6 2 0 255", record(0, 255, 0, 0)}, {"6 2 2 1", record(0, 255, 0, 1)},
        {"6 2 3 1", record(0, 255, 0, 1)},   {"6 2 1 2", record(0, 255, 0, 1)},
        {"6 2 1 1 0", record(0, 255, 0, 1)}, {"6 2 1 x", record(0, 255, 0, 1)},
        {"6 2 1 1  ", record(0, 255, 1, 1)}, {"6 2 0 0x10", record(0, 16, 1, 1)},
    };
    // Counts the notifier's callbacks. Only the four accepted steps (255, 2 1, 1 1 and 0x10)
    // should fire it.
    int told = 0;
    auto watch = model().listen([&](const ExternalControlModel&) { ++told; });
    for (const auto& [text, expected] : steps) {
        receive(text);
        EXPECT_EQ(settings(), expected) << text;
    }
    EXPECT_EQ(told, 4) << "every accepted setting replaces the record";
    EXPECT_TRUE(sent.empty());
}

// The ADC interval set by 6 2 (here 77) becomes the tolerance of new ADC inputs. Input 1010 is 10
// away from 1000, so it is refused. Replies 6 0 and 6 1 are not merged. Only the added input and
// the rename raise btUpdate.
TEST_F(ExternalControlTest, RepliesMergeIntoTheListAndBumpTheCounterOnlyWhenItChanged) {
    receive("6 2 0 77");
    receive("6 4 2 1000");
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].tolerance, 77) << "a new ADC button gets the platform's tolerance";
    EXPECT_EQ(settings().btUpdate, 1);
    receive("6 4 2 1010"); // its neighbour
    receive("6 0 Сообщение");
    receive("6 1 2 1000");
    EXPECT_EQ(settings().btUpdate, 1);
    receive("6 5 2 1000 Левая кнопка");
    EXPECT_EQ(list()[0].name, "Левая кнопка");
    EXPECT_EQ(settings().btUpdate, 2);
    EXPECT_TRUE(sent.empty()) << "received reports are stored, never sent back";
}

// setDefault empties the list and restores the input settings. The counter ends at 1, the way
// record() is compared here. A further resetInputSettings changes nothing visible.
TEST_F(ExternalControlTest, ResetEmptiesTheListAndRestoresTheSettings) {
    receive("6 2 0 40");
    receive("6 2 1 1");
    receive("6 4 0 1000");
    receiver.setDefault();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(settings(), record(1, 150, 0, 0)) << "the counter ends at 1, not 0";
    model().resetInputSettings();
    EXPECT_EQ(settings(), record(1, 150, 0, 0));
}

// The three replies list ids 100, 2048 and 1000 in that order, so index 1 is the ADC input at
// 2048.
TEST_F(ExternalControlTest, WritingAndDeletingSendAndChangeTheList) {
    for (const char* text : {"6 4 1 100", "6 4 2 2048", "6 4 0 1000"})
        receive(text);
    const int64_t before = settings().btUpdate;

    OneButton edited = list()[1];
    edited.click = 23;
    ASSERT_TRUE(model().setButton(1, edited));
    EXPECT_EQ(list()[1], edited);
    EXPECT_EQ(sent, std::vector<std::string>{"6 3=2 2048 150 23 0 0 500 350 0 0 0 0 0 0 0"});
    EXPECT_EQ(settings().btUpdate, before + 1);

    // Too long for one report: neither stored nor sent.
    OneButton tooLong = edited;
    // Hold time, double time, all secondary actions and all params at their widest values make the
    // command too long for one report.
    tooLong.holdTime = tooLong.doubleTime = 65535;
    tooLong.hold = tooLong.double_ = tooLong.click2 = tooLong.hold2 = tooLong.double2 = 331;
    tooLong.param1 = tooLong.param2 = tooLong.param3 = tooLong.param4 = -32768;
    EXPECT_FALSE(model().setButton(1, tooLong));
    EXPECT_EQ(list()[1], edited);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(settings().btUpdate, before + 1);

    // The delete removes index 1 and sends its delete text, which leaves ids 100 and 1000 and
    // raises the counter a second time.
    model().deleteButton(1, list()[1]);
    EXPECT_EQ(sent.back(), "6 3=2 2048 0 0 0 0 0 ");
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[0].id, 100);
    EXPECT_EQ(list()[1].id, 1000);
    EXPECT_EQ(settings().btUpdate, before + 2);
}
