/*
 * Tests for the Distributor, the message dispatcher. Each message is recorded in the data console,
 * unless its section and command say otherwise. It is handed to the one receiver of its section
 * and command, and then broadcast on the receive stream through a posted event. The fixture builds
 * the application's dispatcher from spies that log their names into one list. That list then shows
 * which receivers ran and in what order setDefault resets them. A separate test covers receivers
 * registered by hand and the checks on the reset order.
 */
#include "app/driver/distributor.h"

#include "app/dispatch/section_receivers.h"

#include "app/pages/settings/backend/usb_timers.h"
#include "tests/app/driver/driver_fixture.h"
#include "tests/support/sent_commands.h"

#include <algorithm>

using namespace zelvo;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::DriverFixture;

namespace {

using CallLog = std::vector<std::string>;

// Works with any receiver base. It logs its name and keeps the address of the last message, which
// stays valid only while that record is alive.
template <class Base> class ReceiverSpy : public Base {
public:
    ReceiverSpy(std::string name, CallLog& log) : _name(std::move(name)), _log(log) {}
    void receiver(const CommandMsg& msg) override {
        _log.push_back(_name);
        lastMessage = &msg;
    }
    const CommandMsg* lastMessage = nullptr;

protected:
    std::string _name;
    CallLog& _log;
};

// Used only for bases that have setDefault. Receivers built as a plain ReceiverSpy cannot appear
// in a reset.
template <class Base> class ResettableSpy : public ReceiverSpy<Base> {
public:
    using ReceiverSpy<Base>::ReceiverSpy;
    void setDefault() override { this->_log.push_back(this->_name + ".setDefault"); }
};

// Built with an idle sender. Its receive and reset only log.
class UsbTimersSpy : public UsbTimers {
public:
    explicit UsbTimersSpy(CallLog& log) : UsbTimers(zelvo::testing::idleSender()), _log(log) {}
    void receive(const CommandMsg&) override { _log.push_back("UsbTimers"); }
    void reset() override { _log.push_back("UsbTimers.reset"); }

private:
    CallLog& _log;
};

template <class Spy> std::unique_ptr<Spy> spy(const char* name, CallLog& log) {
    return std::make_unique<Spy>(name, log);
}

// The dispatcher of the app-wide container, with every receiver and every
// hand-off of the section routers replaced by a spy that logs its name.
class DistributorTest : public DriverFixture {
protected:
    std::vector<state::Override> overrides() override {
        return {
            state::overrideWith(
                usbTimersProvider,
                [this](state::ProviderContainer&) { return std::make_shared<UsbTimersSpy>(log); }),
            state::overrideWith(distributorProvider,
                                [this](state::ProviderContainer& c) {
                                    // The second and third targets are callbacks, logged as
                                    // updateNotification and setConnectionState.
                                    System::Targets system{
                                        spy<ResettableSpy<DeviceInformation>>("DeviceInformation", log),
                                        [this](const CommandMsg&) { log.push_back("updateNotification"); },
                                        [this](const CommandMsg&) { log.push_back("setConnectionState"); },
                                    };
                                    // The first slot is left null.
                                    RxGeneral::Receivers general{
                                        nullptr,
                                        spy<ReceiverSpy<RxRegister>>("RxRegister", log),
                                        spy<ResettableSpy<GeneralSettings>>("GeneralSettings", log),
                                        spy<ResettableSpy<Rtc>>("Rtc", log),
                                    };
                                    auto sound = spy<ResettableSpy<Sound>>("Sound", log);
                                    // A raw pointer kept before the spy is moved into the
                                    // dispatcher, which then owns it. The test reads lastMessage
                                    // through it.
                                    soundSpy = sound.get();
                                    SectionReceivers receivers{
                                        std::make_unique<System>(std::move(system)),
                                        std::move(sound),
                                        std::make_unique<RxGeneral>(std::move(general)),
                                        spy<ResettableSpy<ExternalControl>>("ExternalControl", log),
                                        spy<ReceiverSpy<CanBus>>("CanBus", log),
                                        spy<ResettableSpy<FmRadio>>("FmRadio", log),
                                    };
                                    return composeDistributor(c.readShared(dataConsoleProvider),
                                                              std::move(receivers));
                                }),
        };
    }

    CallLog log;
    ResettableSpy<Sound>* soundSpy = nullptr;
};

// Compares shared pointers, so it checks that the console holds this exact record, not an equal
// copy.
bool recorded(const CommandMsgRef& msg) {
    const auto& data = dataConsole().exchangeData();
    return std::find(data.begin(), data.end(), msg) != data.end();
}

} // namespace

// In these cases, command 0 in sections 0, 3, 4, 5 and 6 is dispatched but not recorded.
// Hexadecimal words and a trailing CR LF are accepted. A section or command word that is not a
// number, such as "3=0" or an empty word from a double space, only broadcasts. Example: "1 10 0 3
// 500" goes to UsbTimers and is recorded.
TEST_F(DistributorTest, EachMessageReachesTheStreamTheConsoleAndExactlyItsReceiver) {
    struct Case {
        std::string text;
        const char* receiver; // nullptr: no receiver
        bool recorded;
    };
    const std::string canFrame = std::string("3 0 0 ") + std::string("\x12\xFF\x80\x00\x20\x41", 6);
    const std::vector<Case> cases = {
        {"0 1 11", "updateNotification", true},
        {"0 3 0 1 2 3", "DeviceInformation", true},
        {"0 5 1 1 0 1 1 0 0", "setConnectionState", true},
        {"0 20 1", nullptr, true},
        {"0 0 5", nullptr, false},
        {"1 2 5 1", "GeneralSettings", true},
        {"1 9 2", "RxRegister", true},
        {"1 10 0 3 500", "UsbTimers", true},
        {"1 11 1 25.50", "Rtc", true},
        {"1 8 0 5", nullptr, true},
        {"1 20 24", nullptr, true},
        {"2 1 0", nullptr, true},
        {canFrame, "CanBus", false},
        {"3 3 1", "CanBus", true},
        {"3 6 2", "CanBus", true},
        {"4 3 0 45", "Sound", true},
        {"4 0 1 2 3", "Sound", false},
        {"5 1 1", nullptr, true},
        {"5 0 1", nullptr, false},
        {"6 2 1 4", "ExternalControl", true},
        {"6 0 1", "ExternalControl", false},
        {"7 1 10170", "FmRadio", true},
        {"7 14 8750 20", "FmRadio", true},
        {"8 1", nullptr, true},
        {"255 3 1", nullptr, true},
        {"-1 3 1", nullptr, true},
        {"0x4 3 0 45", "Sound", true},
        {"4 3 7\r\n", "Sound", true},
        // A section or command word that is not a number: broadcast only.
        {"x 3 1", nullptr, false},
        {"4 y 1", nullptr, false},
        {"4 3=0 45", nullptr, false},
        {"4", nullptr, false},
        {"", nullptr, false},
        {"4  3", nullptr, false},
    };
    std::vector<CommandMsgRef> streamed;
    auto s = distributor().rxController().stream().listen(
        [&](const CommandMsgRef& msg) { streamed.push_back(msg); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        streamed.clear();
        CommandMsgRef msg = received(c.text);
        distributor().receiver(msg);
        // The receiver and console steps run during receiver. The stream event is posted, so it
        // appears only after drainPostedEvents, once per message and carrying the same record.
        EXPECT_TRUE(streamed.empty()) << "the stream ran inside the dispatch";
        EXPECT_EQ(log, c.receiver ? CallLog{c.receiver} : CallLog{});
        EXPECT_EQ(recorded(msg), c.recorded);
        drainPostedEvents();
        ASSERT_EQ(streamed.size(), 1u);
        EXPECT_EQ(streamed.front(), msg) << "the stream got another record";
    }
}

TEST_F(DistributorTest, ReceiverGetsTheRecordThatTheConsoleKeeps) {
    CommandMsgRef msg = received("4 3 0 45");
    distributor().receiver(msg);
    ASSERT_EQ(dataConsole().exchangeData().size(), 1u);
    EXPECT_EQ(dataConsole().exchangeData().back(), msg);
    // The sound receiver saw the very object the console keeps, not a copy.
    EXPECT_EQ(soundSpy->lastMessage, msg.get());
}

// CanBus and RxRegister have no setDefault here, so they are absent from the order. UsbTimers
// takes part through its reset.
TEST_F(DistributorTest, ResetRunsInOrderAndLeavesCanBusAndRegisterToolAlone) {
    distributor().setDefault();
    EXPECT_EQ(log, (CallLog{"DeviceInformation.setDefault", "Sound.setDefault", "ExternalControl.setDefault",
                            "FmRadio.setDefault", "GeneralSettings.setDefault", "UsbTimers.reset",
                            "Rtc.setDefault"}));
}

// With a null console and its sections registered by hand, "6 1" has no receiver and reaches
// nobody.
TEST_F(DriverFixture, ARegisteredReceiverTakesItsSectionAndResetsInTheOrderGiven) {
    CallLog log;
    Distributor dispatcher(nullptr);
    // Section 5 has no receiver in the application: the dispatcher learns of
    // it only through the registration.
    dispatcher.registerReceiver(5, spy<ResettableSpy<FmRadio>>("five", log));
    dispatcher.registerReceiver(2, spy<ResettableSpy<Sound>>("two", log));
    dispatcher.registerReceiver(3, spy<ReceiverSpy<CanBus>>("three", log));
    for (const char* text : {"5 1 1", "2 4", "3 1", "6 1"})
        dispatcher.receiver(received(text));
    EXPECT_EQ(log, (CallLog{"five", "two", "three"}));

    log.clear();
    dispatcher.setDefault();
    // setDefault resets only the sections named by setResetOrder. Before that call it resets
    // nothing.
    EXPECT_TRUE(log.empty()) << "nothing resets before the order is given";
    dispatcher.setResetOrder({5, 2});
    dispatcher.setDefault();
    EXPECT_EQ(log, (CallLog{"five.setDefault", "two.setDefault"}));

    // Each of these is refused with std::logic_error: a second receiver for a section, a null
    // receiver, and a reset order naming a receiver without reset or a section with no receiver.
    EXPECT_THROW(dispatcher.registerReceiver(5, spy<ResettableSpy<FmRadio>>("again", log)), std::logic_error);
    EXPECT_THROW(dispatcher.registerReceiver(9, nullptr), std::logic_error);
    EXPECT_THROW(dispatcher.setResetOrder({3}), std::logic_error) << "the CAN receiver has no reset";
    EXPECT_THROW(dispatcher.setResetOrder({8}), std::logic_error) << "no receiver for section 8";
    log.clear();
    dispatcher.setDefault();
    EXPECT_EQ(log, (CallLog{"five.setDefault", "two.setDefault"})) << "a refused order changes nothing";
    // Runs the stream events posted by the four dispatches while the local dispatcher still
    // exists.
    drainPostedEvents();
}
