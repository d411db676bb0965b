/*
 * Tests register access: command text builders, per-chip digit widths and bus names, then the
 * repository on a driver fixture with a manual clock, where the test hands the platform's replies
 * to the dispatcher itself. A read matches replies by address, times out after three seconds, ends
 * as superseded when a new read starts, and treats a late answer to a timed-out read as that
 * read's, within a limit, so it never answers a later read.
 */
#include "app/components/clock/ui_clock.h"
#include "app/driver/distributor.h"
#include "app/driver/platform_notification.h"
#include "app/pages/top_bar/register/backend/register.h"
#include "app/pages/top_bar/register/backend/register_repository.h"
#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

// Reads against replies handed to the dispatcher by the test; time on a manual clock.
class RegisterRepositoryTest : public DriverFixture {
protected:
    // The UI clock is replaced by the manual clock so the repository's timers fire only when the
    // test advances it.
    std::vector<state::Override> overrides() override {
        return {state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, manualClock)};
    }
    void SetUp() override {
        DriverFixture::SetUp();
        attachWriter();
    }
    // Replies go through the distributor as received bytes; draining posted events runs their
    // handlers before this returns.
    void reply(std::string_view text) {
        distributor().receiver(received(text));
        drainPostedEvents();
    }
    RegisterRepository& repository() { return appRef.read(registerRepositoryProvider); }
    void readInto(ControlDevice chip, int64_t address, std::optional<RegisterReadResult>& result) {
        repository().read(chip, address, [&result](RegisterReadResult r) { result = r; });
    }

    std::shared_ptr<clock::ManualClock> manualClock = std::make_shared<clock::ManualClock>();
};

// Text of the last written command, or empty when nothing was written.
std::string lastWritten(const std::vector<std::vector<uint8_t>>& written) {
    return written.empty() ? std::string() : std::string(written.back().begin(), written.back().end());
}

} // namespace

// A read is "1 9" with chip index and address, a write "1 9=" with chip, address and value;
// 4294967295 is the largest value for 32 bits.
TEST(RegisterModelTest, ChipsCommandsAndDigits) {
    EXPECT_EQ(registerControlCmd(ControlDevice(ControlDevice::dspAdau1452).index(), 16), "1 9 7 16");
    EXPECT_EQ(registerWriteCommand(ControlDevice::dacAk4440, 3, 255), "1 9=0 3 255");
    EXPECT_EQ(registerWriteCommand(ControlDevice::stm32f405, 4294967295, 4294967295),
              "1 9=12 4294967295 4294967295");
    EXPECT_EQ(NumberSystemsModel::getNew(ControlDevice::stm32f405),
              (NumberSystemsModel{0, ControlDevice::stm32f405, 8, 10, 8, 10}));
    EXPECT_EQ(NumberSystemsModel::getNew(ControlDevice::eeprom24lc256),
              (NumberSystemsModel{0, ControlDevice::eeprom24lc256, 4, 5, 2, 3}));
    EXPECT_EQ(registerBus(ControlDevice::stm32f405), "Внутренняя память");
    EXPECT_EQ(registerBus(ControlDevice::dspAdau1452), "SPI1");
    EXPECT_EQ(registerBus(ControlDevice::amplifierTdf8551J), "I2C1");
    EXPECT_EQ(ControlDevice(ControlDevice::amplifierTAS321).screenLabel(), "Усилитель TAS3251");
    EXPECT_EQ(registerMax(32), 4294967295);
}

TEST_F(RegisterRepositoryTest, AReadTakesOnlyTheReplyForItsAddress) {
    std::optional<RegisterReadResult> result;
    readInto(ControlDevice::dspAdau1452, 16, result);
    EXPECT_EQ(lastWritten(written), "1 9 7 16");
    // Wrong address, missing value, non-numeric value, notices and another section all leave the
    // read open; words after a valid value are ignored.
    for (const char* ignored : {"1 9 0 17 5", "1 9 0 16", "1 9 0 16 x", "1 9 3", "1 9 2", "4 9 0 16 5"})
        reply(ignored);
    EXPECT_FALSE(result) << "no reply for address 16 yet";
    reply("1 9 0 16 4294967295 extra");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value, 4294967295);

    result.reset();
    readInto(ControlDevice::dacAk4440, 16, result);
    reply("1 9 0 16 -1");
    ASSERT_TRUE(result);
    // The value is taken as sent, even negative, without a check against the chip's width.
    EXPECT_EQ(result->value, -1) << "the width is the screen's to check";
}

TEST_F(RegisterRepositoryTest, NoReplyFailsAfterThreeSeconds) {
    std::optional<RegisterReadResult> result;
    readInto(ControlDevice::dspAdau1452, 16, result);
    // A reply to another address does not stop the timer, which fires at exactly 3000 ms with a
    // timeout and no value.
    reply("1 9 0 17 5");
    manualClock->advance(2999ms);
    EXPECT_FALSE(result);
    manualClock->advance(1ms);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure, RegisterReadResult::Failure::timeout);
    EXPECT_FALSE(result->value);
}

TEST_F(RegisterRepositoryTest, ANewReadEndsTheOutstandingOneSoItsLateReplyAnswersNothing) {
    std::optional<RegisterReadResult> first, second;
    readInto(ControlDevice::dspAdau1452, 0, first);
    // Starting the second read ends the first at once as superseded; the first's reply to address
    // 0 then completes nothing.
    readInto(ControlDevice::dacAk4440, 5, second);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->failure, RegisterReadResult::Failure::superseded);
    reply("1 9 0 0 77"); // the first read's late reply
    EXPECT_FALSE(second);
    reply("1 9 0 5 9");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value, 9);
}

// The platform answers reads in order and names only the address: what comes
// after a read timed out is its late answer, not the next read's.
TEST_F(RegisterRepositoryTest, ALateAnswerToATimedOutReadAnswersNoLaterRead) {
    struct Case {
        const char* name;
        const char* lateAnswer;
        bool arrivesBeforeNextRead;
    };
    // In each case the late answer, a value or a notice, arriving before or during the next read,
    // is absorbed for the timed-out read.
    for (const Case& c : {Case{"late reply during the next read", "1 9 0 16 5", false},
                          Case{"late reply between the reads", "1 9 0 16 5", true},
                          Case{"late notice during the next read", "1 9 3", false}}) {
        SCOPED_TRACE(c.name);
        std::optional<RegisterReadResult> first, second;
        readInto(ControlDevice::dspAdau1452, 16, first);
        manualClock->advance(kRegisterReadTimeout);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->failure, RegisterReadResult::Failure::timeout);
        if (c.arrivesBeforeNextRead)
            reply(c.lateAnswer);
        readInto(ControlDevice::eeprom24lc256, 16, second);
        if (!c.arrivesBeforeNextRead)
            reply(c.lateAnswer);
        EXPECT_FALSE(second) << "the other chip's late answer completed the read";
        reply("1 9 0 16 7");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->value, 7);
    }
}

TEST_F(RegisterRepositoryTest, AnUnansweredReadStopsWaitingForItsAnswer) {
    std::optional<RegisterReadResult> result;
    // Never answered; a reply to a later read, or the time, ends the wait.
    readInto(ControlDevice::dspAdau1452, 16, result);
    // The owed answer to read 16 is settled when read 17's reply arrives, so the next read of 16
    // takes "2".
    manualClock->advance(kRegisterReadTimeout);
    readInto(ControlDevice::dspAdau1452, 17, result);
    reply("1 9 0 17 1");
    ASSERT_TRUE(result);
    readInto(ControlDevice::dspAdau1452, 16, result = std::nullopt);
    reply("1 9 0 16 2");
    ASSERT_TRUE(result) << "a reply to a later read settles what was owed before it";
    EXPECT_EQ(result->value, 2);

    readInto(ControlDevice::dspAdau1452, 16, result = std::nullopt);
    // After kRegisterReadTimeout plus kRegisterLateReplyLimit the owed answer is no longer
    // expected, so "3" goes to the new read.
    manualClock->advance(kRegisterReadTimeout + kRegisterLateReplyLimit);
    readInto(ControlDevice::dacAk4440, 16, result = std::nullopt);
    reply("1 9 0 16 3");
    ASSERT_TRUE(result) << "an answer is not expected for ever";
    EXPECT_EQ(result->value, 3);

    // One lost answer does not shift every read after it.
    readInto(ControlDevice::dspAdau1452, 16, result = std::nullopt);
    manualClock->advance(kRegisterReadTimeout);
    readInto(ControlDevice::dacAk4440, 16, result = std::nullopt);
    // "4" is absorbed for the first lost read; the second read then times out too, yet the third
    // still takes "5".
    reply("1 9 0 16 4"); // taken for the lost one
    manualClock->advance(kRegisterReadTimeout);
    readInto(ControlDevice::dacAk4440, 16, result = std::nullopt);
    reply("1 9 0 16 5");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value, 5);
}

// Notices "1 9 2" and "1 9 3" set the platform notification text; a value reply leaves it empty.
TEST_F(RegisterRepositoryTest, NoticesSetThePlatformNotification) {
    RxRegister receiver;
    const auto text = [] { return appRef.read(platformNotification).state(); };
    receiver.receiver(*received("1 9 0 16 5"));
    EXPECT_EQ(text(), "");
    receiver.receiver(*received("1 9 2"));
    EXPECT_EQ(text(), "Выбранная микросхема не поддерживается");
    receiver.receiver(*received("1 9 3"));
    EXPECT_EQ(text(), "Выбранная микросхема не найдена");
}
