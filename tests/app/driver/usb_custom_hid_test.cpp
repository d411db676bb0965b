/*
 * Drives the USB custom HID link against a simulated platform through UsbLinkFixture, with the
 * UI's timers on a manual clock. The tests cover connecting by hand and through the auto-connect
 * poll, unplugging, the user's disconnect and its stop delay, the writer's bounded queue, and the
 * limits on read and write failures. They also cover quitting, masking, reassembly timing, and
 * backends or receivers that fail in set ways. Tests wait on observable counts instead of
 * sleeping: the `hid()` counters, what the platform received, and the link's thread count.
 * StatusTrail subscribes to the model's overall status to check the exact sequence of changes. The
 * subclass fixtures swap the backend, the receiver clock or the dispatcher.
 */
#include "app/driver/usb_custom_hid.h"

#include "app/dispatch/section_receivers.h"
#include "app/driver/app_lifecycle_observer.h"
#include "app/driver/data_console.h"
#include "app/driver/distributor.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "sim/features/routing.h"
#include "sim/sim_descriptors.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/support/sent_commands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

// Returns at most the first n texts, so a shorter list comes back whole.
std::vector<std::string> firstOf(std::vector<std::string> texts, size_t n) {
    texts.resize(std::min(n, texts.size()));
    return texts;
}

// The sequence of values one figure of the USB HID interface took.
class StatusTrail {
public:
    // Records only changes of `status`, keeping each new value, so a run in which the status never
    // changes leaves `states` empty.
    explicit StatusTrail(InterfaceConnectionNotifier& notifier)
        : _subscription(notifier.select([](const InterfaceConnectionModel& m) { return m.status; },
                                        [this](WorkState next, WorkState) { states.push_back(next); })) {}
    std::vector<WorkState> states;

private:
    state::Subscription _subscription;
};

// The application's quit as the program goes through it: the lifecycle
// observer tells the link, which stops and joins its workers within the call.
void quitTheApplication() {
    // The observer only has to live through the invoke below; by the time this returns, the quit
    // has run.
    AppLifecycleObserver observer;
    observer.watchApplicationQuit(*QCoreApplication::instance());
    // A direct connection runs the quit's handlers inside this call, so the checks that follow see
    // the finished outcome.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
}

class UsbLinkTest : public UsbLinkFixture {
protected:
    // A sender far faster than the platform, which takes one report every
    // `writeDelay`: commands it leaves unanswered go to the writer until it
    // refuses one. Returns how many it took.
    size_t fillTheWritersQueue(std::chrono::milliseconds writeDelay) {
        // A slow platform lets sends pile up in the writer's queue.
        platform().setWriteDelay(writeDelay);
        // Noted before the first send, so the wait below sees the writer start on it.
        const size_t attempts = platform().writeAttempts();
        sendAsPage(kSentinel);
        // The writer has taken the first one; a short write may be over by
        // the time this looks, so the write in progress is not what it waits for.
        EXPECT_TRUE(waitFor([&] { return platform().writeAttempts() > attempts; }));
        size_t taken = 1;
        // Counts each accepted send. The bound of twice the queue limit ends the loop even if the
        // writer never refuses.
        while (sendAsPage(kSentinel) == WorkState::ok && taken <= 2 * kHidWriterQueueLimit)
            ++taken;
        return taken;
    }
    int noticesHeard() {
        int notices = 0;
        // The count is read inside the platform's `inspect` call.
        platform().inspect<sim::SimRouting>([&](sim::SimRouting& r) { notices = r.disconnectNotices; });
        return notices;
    }
    // What the platform received after the first `skipped` messages.
    std::vector<std::string> platformReceivedAfter(size_t skipped) {
        std::vector<std::string> sent = platformReceived();
        // `min` keeps the erase inside the list when fewer messages were received.
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(std::min(skipped, sent.size())));
        return sent;
    }
};

} // namespace

TEST_F(UsbLinkTest, AutoConnectConnectsOnItsFirstTickAndAsksForDeviceInformationThenGeneral) {
    link().startAutoConnect();
    // One millisecond short of a period: the test expects no tick yet, and no link thread.
    manualClock->advance(kAutoConnectPeriod - 1ms);
    drainPostedEvents();
    EXPECT_EQ(hid().statusIn, WorkState::notInitialized) << "no tick before one whole period";
    EXPECT_EQ(linkThreadCount(), 0);
    manualClock->advance(1ms);
    ASSERT_TRUE(waitFor([this] { return connected(); }));

    EXPECT_EQ(connection().generalStatus, WorkState::connected);
    EXPECT_EQ(connection().txInterface, ExchangeInterface::usbHid);
    EXPECT_EQ(hid().statusIn, WorkState::connected);
    EXPECT_EQ(hid().statusOut, WorkState::connected);
    // Waiting for all kFirstAnswers keeps late replies out of the checks below.
    ASSERT_TRUE(waitFor([this] { return hid().succesIn == kFirstAnswers; }));
    // Asking for the first three proves that only two were sent.
    EXPECT_EQ(firstOf(platformReceived(), 3), (std::vector<std::string>{"0 3", "1 4"}));
    // The writer reports its writes apart from the reader's answers: the answer
    // to "1 4" can be handled before the report that it went out.
    EXPECT_TRUE(waitFor([this] { return hid().succesOut == 2; })) << hid().succesOut;
    EXPECT_EQ(hid().errorIn, 0);
    EXPECT_EQ(hid().errorOut, 0);
    // The answers went through the dispatcher into the console.
    EXPECT_GE(dataConsole().exchangeData().size(), 10u);
}

TEST_F(UsbLinkTest, UnplugDisconnectsAndTheNextPollReconnects) {
    // Subscribed before the connect, so the trail also records the first rise.
    StatusTrail trail(appRef.read(usbHidProvider));
    link().startAutoConnect();
    manualClock->advance(kAutoConnectPeriod);
    ASSERT_TRUE(waitFor([this] { return connected() && hid().succesIn == kFirstAnswers; }));
    // The poll ends on its next tick once the link is up.
    manualClock->advance(kAutoConnectPeriod);
    // Once the link is up, the next tick ends the poll.
    EXPECT_FALSE(link().autoConnectRunning());

    platform().unplug();
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    EXPECT_EQ(hid().status, WorkState::disconnected);
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
    EXPECT_EQ(connection().txInterface, ExchangeInterface::none);
    EXPECT_EQ(hid().errorIn, 1) << "a platform that is gone ends the reader at its first failed read";
    EXPECT_TRUE(link().autoConnectRunning()) << "auto-connect is on: the poll starts again";
    // A joined thread may linger in the process's task list for a moment.
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));

    // Messages from before the replug are cut off, so only the reconnect's requests are compared.
    const size_t sentBefore = platformReceived().size();
    platform().replug();
    manualClock->advance(kAutoConnectPeriod);
    // Twice kFirstAnswers: the first connection's replies plus the new ones.
    ASSERT_TRUE(waitFor([this] { return connected() && hid().succesIn == 2 * kFirstAnswers; }));
    std::vector<std::string> sent = platformReceived();
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(sentBefore));
    EXPECT_EQ(sent, (std::vector<std::string>{"0 3", "1 4"}));
    EXPECT_EQ(trail.states,
              (std::vector<WorkState>{WorkState::connected, WorkState::disconnected, WorkState::connected}));
}

TEST_F(UsbLinkTest, WithAutoConnectOffAnUnplugLeavesTheLinkDown) {
    // Connected by hand, the unplug restarts no poll, so three periods after the replug the link
    // is still down.
    connectByHand();
    platform().unplug();
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    EXPECT_FALSE(link().autoConnectRunning());
    platform().replug();
    manualClock->advance(3 * kAutoConnectPeriod);
    drainPostedEvents();
    EXPECT_EQ(hid().status, WorkState::disconnected);
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));
}

// The platform leaves the bus and is back at once, as after a restart, and the
// connect comes while the old workers are still on their way out: the reader
// has seen the platform go but its end waits for the UI, or the UI has taken
// the reader's end and shows the link down while the writer, holding a handle
// of the device that left, has yet to end. Either way the connect brings both
// up again on the device that is back.
namespace {
// A limit for a run gone wrong only.
constexpr std::chrono::seconds kWindDownLimit{30};
} // namespace

// The two cases stop at different points of the old workers' end before connecting again. The
// trail must show one drop and one rise, and a count of two threads shows that only the new pair
// runs.
TEST_F(UsbLinkTest, AConnectWhileTheWorkersWindDownAfterARestartBringsBothUpAgain) {
    struct Case {
        const char* name;
        std::function<void()> untilConnect;
    };
    const Case cases[] = {
        {"the reader's end not yet taken",
         [this] {
             // Nothing of the link is handled meanwhile.
             const QDeadlineTimer limit(kWindDownLimit);
             // Yields without handling events, so the UI never takes the reader's end. The loop
             // leaves once the platform has no read waiting, or the limit passes.
             while (platform().waitingReads() > 0 && !limit.hasExpired())
                 std::this_thread::yield();
         }},
        {"the link shown down, the writer on its way out",
         [this] {
             // Up to the very turn that shows it.
             const QDeadlineTimer limit(kWindDownLimit);
             // Handles events only until the reader's status shows disconnected, so the writer may
             // still be on its way out.
             while (hid().statusIn != WorkState::disconnected && !limit.hasExpired())
                 QCoreApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectByHand();
        StatusTrail trail(appRef.read(usbHidProvider));
        // Counted before the unplug, so the reconnect's answers are measured from here.
        const int64_t answered = hid().succesIn;
        platform().unplug();
        platform().replug();
        c.untilConnect();
        link().connectUsb();
        ASSERT_TRUE(waitFor([&] { return connected() && hid().succesIn >= answered + kFirstAnswers; }))
            << "reader " << static_cast<int>(hid().statusIn) << ", writer "
            << static_cast<int>(hid().statusOut);
        EXPECT_EQ(trail.states, (std::vector<WorkState>{WorkState::disconnected, WorkState::connected}));
        EXPECT_EQ(linkThreadCount(), 2);
    }
}

TEST_F(UsbLinkTest, DisconnectTellsThePlatformThenStopsBothWorkersASecondLater) {
    connectByHand();
    dataConsole().clearAll();
    link().disconnectUsb();
    // The notice reaches the platform at once; the workers stop only after kStopDelay.
    ASSERT_TRUE(waitFor([this] { return platformReceived().back() == "0 17 0"; }));
    manualClock->advance(kStopDelay - 1ms);
    drainPostedEvents();
    // One millisecond short of the delay, the link is still connected.
    EXPECT_TRUE(connected()) << "the stop waits one whole delay";
    manualClock->advance(1ms);
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));

    // The platform heard exactly one notice.
    backend->platform().inspect<sim::SimRouting>(
        [](sim::SimRouting& routing) { EXPECT_EQ(routing.disconnectNotices, 1); });
    for (const auto& record : dataConsole().exchangeData())
        EXPECT_NE(record->direction, ExchangeDirection::send) << "the notice is not recorded";
    EXPECT_EQ(hid().status, WorkState::disconnected);
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);

    // With no worker running the notice and the stop requests go nowhere.
    const size_t sent = platformReceived().size();
    link().disconnectUsb();
    manualClock->advance(kStopDelay);
    drainPostedEvents();
    EXPECT_EQ(platformReceived().size(), sent);
    EXPECT_EQ(hid().status, WorkState::disconnected);
}

TEST_F(UsbLinkTest, AConnectInsideTheStopDelayKeepsTheLinkUp) {
    connectByHand();
    StatusTrail trail(appRef.read(usbHidProvider));
    link().disconnectUsb();
    // Halfway through the stop delay.
    manualClock->advance(kStopDelay / 2);
    link().connectUsb();
    manualClock->advance(2 * kStopDelay);
    // A stopped writer would refuse at once.
    const int64_t written = hid().succesOut;
    EXPECT_EQ(sendAsPage("1 4"), WorkState::ok);
    // Two more writes: the disconnect's notice and "1 4".
    ASSERT_TRUE(waitFor([this, written] { return hid().succesOut == written + 2; }))
        << "the notice and the command were written";
    EXPECT_TRUE(connected());
    // An empty trail means no change of status at all.
    EXPECT_TRUE(trail.states.empty()) << "the link never went down";
    EXPECT_EQ(linkThreadCount(), 2);
}

TEST_F(UsbLinkTest, AStopRequestOvertakesQueuedWrites) {
    connectByHand();
    // At 300 ms a write, the ten commands wait in the writer's queue.
    platform().setWriteDelay(300ms);
    const size_t before = platformReceived().size();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(sendAsPage("1 4"), WorkState::ok);
    link().stopUsb();
    // Right after `stopUsb`, any send is refused.
    EXPECT_EQ(sendAsPage("1 4"), WorkState::error) << "a stopping writer takes nothing more";
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    // At most one of the ten reached the platform.
    EXPECT_LE(platformReceived().size() - before, 1u) << "only the write under way when the stop came";
}

TEST_F(UsbLinkTest, CommandsBeyondTheWritersQueueAreNotSentAndCounted) {
    connectByHand();
    // The platform never completes a write, so the writer sticks on the first one.
    platform().stallWrites(true);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(sendAsPage("1 4"), WorkState::ok);
    // Waits until the writer is stuck on the first command, so the queue then holds exactly what
    // follows.
    ASSERT_TRUE(waitFor([this] { return platform().waitingWrites() == 1; }));
    // The queue takes kHidWriterQueueLimit commands. The one after them is refused, counted in
    // errorOut, and kept in the console flagged not sent.
    for (size_t i = 0; i < kHidWriterQueueLimit; ++i)
        ASSERT_EQ(sendAsPage("1 4"), WorkState::ok) << i;
    const int64_t errors = hid().errorOut;
    EXPECT_EQ(sendAsPage("1 2 14 1"), WorkState::error);
    EXPECT_EQ(hid().errorOut, errors + 1);
    const CommandMsgRef refused = dataConsole().exchangeData().back();
    EXPECT_EQ(refused->text, "1 2 14 1");
    EXPECT_TRUE(dataConsole().isNotSent(*refused));
    // Ends the stuck writer before the captured output is released.
    link().shutdown();
    ::testing::internal::GetCapturedStdout();
}

TEST_F(UsbLinkTest, QuitOnAStalledPlatformEndsAtTheFirstFailedWrite) {
    connectByHand();
    platform().stallWrites(true);
    ::testing::internal::CaptureStdout();
    sendAsPage("1 4");
    ASSERT_TRUE(waitFor([this] { return platform().waitingWrites() == 1; }));
    for (int i = 0; i < 5; ++i)
        sendAsPage("1 4");
    // Noted after the queue is filled; the quit must add no attempt.
    const size_t attempts = platform().writeAttempts();
    quitTheApplication();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(platform().writeAttempts(), attempts)
        << "neither the queued commands nor the notice behind the failed write were tried";
    // The quit closes every handle.
    EXPECT_EQ(backend->openHandleCount(), 0);
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));
}

TEST_F(UsbLinkTest, AQuitWithTheWritersQueueFullDropsTheBacklogButTellsThePlatform) {
    connectByHand();
    // Each write takes a tenth of the quit's flush time.
    fillTheWritersQueue(kHidQuitFlushTime / 10);
    const size_t before = platformReceived().size();
    quitTheApplication();
    const std::vector<std::string> after = platformReceivedAfter(before);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "0 17 0");
    EXPECT_LE(after.size(), 3u) << "at most the writes under way, then the notice: the backlog is moot";
    // The platform hears the notice exactly once.
    EXPECT_EQ(noticesHeard(), 1);
    EXPECT_EQ(backend->openHandleCount(), 0);
}

TEST_F(UsbLinkTest, TheUsersDisconnectWithTheWritersQueueFullTellsThePlatformAfterTheBacklog) {
    connectByHand();
    const size_t before = platformReceived().size();
    // At 5 ms a write the backlog drains soon; `queued` counts the sentinels the writer took.
    const size_t queued = fillTheWritersQueue(5ms);
    link().disconnectUsb();
    ASSERT_TRUE(waitFor([this] { return noticesHeard() == 1; }));
    // Exactly the backlog in order, then the notice: the user's disconnect waits for the queue to
    // empty.
    EXPECT_EQ(platformReceivedAfter(before), [&] {
        std::vector<std::string> expected(queued, kSentinel);
        expected.push_back("0 17 0");
        return expected;
    }());
    // The workers stop only once the delay has passed.
    manualClock->advance(kStopDelay);
    EXPECT_TRUE(waitFor([this] { return bothWorkersDown(); }));
}

TEST_F(UsbLinkTest, ReadFailuresEndTheReaderOnlyWhenThePlatformIsGoneOrTheyRepeat) {
    struct Case {
        const char* name;
        std::function<void(sim::SimulatedPlatform&)> inject;
        int errors;
        bool staysUp;
    };
    // `errors` is how many read failures the UI should count, and `staysUp` says whether the link
    // survives them. Only kHidReadFailureLimit failures in a row, or a single noDevice error, end
    // the reader.
    const std::vector<Case> cases = {
        {"one I/O error", [](sim::SimulatedPlatform& p) { p.failReads(UsbError::io, 1); }, 1, true},
        {"one pipe error", [](sim::SimulatedPlatform& p) { p.failReads(UsbError::pipe, 1); }, 1, true},
        {"a report longer than 65 bytes",
         [](sim::SimulatedPlatform& p) {
             // A report longer than kHidReadLength counts as one read error without ending the
             // link.
             p.injectInputReport(std::vector<uint8_t>(kHidReadLength + 5, kHidInputReportId));
         },
         1, true},
        {"I/O errors one short of the limit",
         [](sim::SimulatedPlatform& p) { p.failReads(UsbError::io, kHidReadFailureLimit - 1); },
         kHidReadFailureLimit - 1, true},
        {"I/O errors up to the limit",
         [](sim::SimulatedPlatform& p) { p.failReads(UsbError::io, kHidReadFailureLimit); },
         kHidReadFailureLimit, false},
        {"the platform gone", [](sim::SimulatedPlatform& p) { p.failReads(UsbError::noDevice, 1); }, 1,
         false},
    };
    // With the poll off, a case that ended the link leaves it down until the next case connects by
    // hand below.
    setAutoConnect(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!connected()) {
            const int64_t delivered = hid().succesIn;
            link().connectUsb();
            ASSERT_TRUE(waitFor([this, delivered] { return hid().succesIn >= delivered + kFirstAnswers; }));
        }
        // Subscribed per case, so each trail holds only that case's changes.
        StatusTrail trail(appRef.read(usbHidProvider));
        const int64_t errors = hid().errorIn;
        c.inject(platform());
        // Waits until the UI has counted exactly this case's errors.
        ASSERT_TRUE(waitFor([this, errors, &c] { return hid().errorIn == errors + c.errors; }));
        if (!c.staysUp) {
            ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
            EXPECT_EQ(hid().errorIn, errors + c.errors);
            continue;
        }
        // The reader has taken the message once the UI counts it; only then
        // is its run of failures over, and the next case may inject more.
        const int64_t delivered = hid().succesIn;
        // A good message after the failures, so the next case starts with no run of failures
        // pending.
        platform().push("1 2 14 1");
        ASSERT_TRUE(waitFor([this, delivered] { return hid().succesIn > delivered; }));
        EXPECT_EQ(dataConsole().exchangeData().back()->text, "1 2 14 1");
        EXPECT_TRUE(connected());
        EXPECT_TRUE(trail.states.empty()) << "the link stayed up";
        EXPECT_EQ(hid().errorIn, errors + c.errors);
    }
}

TEST_F(UsbLinkTest, ConnectTellsTheUserWhyNothingCameUp) {
    struct Case {
        const char* name;
        std::vector<sim::SimulatedPlatformSetup> platforms;
        std::function<void(sim::SimulatedBackend&)> prepare;
        WorkState status;
    };
    // A platform whose only interface has a third endpoint: no HID interface.
    UsbConfiguration odd = sim::standardConfiguration(9);
    odd.interfaces[0].endpoints.push_back(UsbEndpoint::fromAddress(0x83));
    // Kept across the case, so the claimed interface stays held while the link tries it.
    std::unique_ptr<UsbDeviceHandle> holder;
    const std::vector<Case> cases = {
        {"no platform", {}, {}, WorkState::notFound},
        {"a device of another maker",
         {zelvo::testing::platformSetup(9, std::nullopt, {}, 0x1234)},
         {},
         WorkState::notFound},
        {"no HID interface", {zelvo::testing::platformSetup(9, odd)}, {}, WorkState::error},
        {"interface held by another program",
         {zelvo::testing::platformSetup(9)},
         [&holder](sim::SimulatedBackend& b) {
             // Opens the device through the same backend and then exits its init. That brings
             // initCount back to zero while the handle stays open and keeps its claim.
             ASSERT_EQ(b.init(), 0);
             auto device = b.deviceList().value.at(0);
             holder = std::move(b.open(device.location).value);
             b.exit();
             ASSERT_EQ(holder->claimInterface(b.platform().configuration().interfaces[0].id), 0);
         },
         WorkState::error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatedBackendOptions options;
        options.platforms = c.platforms;
        auto local = std::make_shared<sim::SimulatedBackend>(options);
        if (c.prepare)
            c.prepare(*local);
        // Each case uses its own backend and link, apart from the fixture's.
        UsbLinkOptions linkOptions;
        linkOptions.backend = local;
        UsbCustomHid hidLink(linkOptions);
        // Resets the model, so the wait below sees this link's status and not an earlier one.
        appRef.read(usbHidProvider).setState({});

        hidLink.connectUsb();
        ASSERT_TRUE(waitFor([this] { return hid().status != WorkState::notInitialized; }));
        // Both workers end, and the state stays readable for the screen.
        ASSERT_TRUE(waitFor([this, &c] { return c.status == WorkState::notFound || bothWorkersDown(); }));
        EXPECT_EQ(hid().status, c.status);
        EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
        // Only the outside holder's handle may stay open.
        EXPECT_EQ(local->openHandleCount(), holder ? 1 : 0);
        // Every init the link made was matched by an exit.
        EXPECT_EQ(local->initCount(), 0);
        // Released before the next case starts.
        holder.reset();
    }
}

TEST_F(UsbLinkTest, MessagesLongerThanOneReportAreRefusedAndCountedAsFailedWrites) {
    connectByHand();
    // 64 bytes fill one output report; 65 is one byte too many.
    const std::string fits(64, '7');
    const std::string tooLong(65, '7');
    EXPECT_EQ(sendAsPage(fits), WorkState::ok);
    EXPECT_EQ(sendAsPage(tooLong), WorkState::error);
    // The same refusal applies to raw bytes sent without a record.
    EXPECT_EQ(appRef.read(deviceCommandSenderProvider)(std::vector<uint8_t>(65, 0x31), SendRecord::none()),
              WorkState::error);
    // Two refused sends count as two failed writes.
    EXPECT_EQ(hid().errorOut, 2);
    passSentinel();
    const auto received = platformReceived();
    // Second to last, because the sentinel came after it.
    EXPECT_EQ(received[received.size() - 2], fits);
    // Three successes are the connect's two requests and `fits`; the sentinel adds one more.
    EXPECT_TRUE(waitFor([this] { return hid().succesOut == 3 + 1; }));
    // The refused command stays in the console.
    const auto& listed = dataConsole().exchangeData();
    // The raw frame left no record, so the refused text is the entry before the last.
    EXPECT_EQ(listed[listed.size() - 2]->text, tooLong);
    EXPECT_TRUE(connected());
}

// Takes a secret command of its own section and keeps what arrived.
class SecretTaker : public sim::SimFeature {
public:
    static constexpr int64_t kSection = 9;
    static constexpr int64_t kCommand = 42;
    SecretTaker() {
        // Each text the platform routes to section 9, command 42 is kept in `taken`.
        on(kSection, kCommand,
           [this](const sim::SimCommand& command, sim::SimContext&) { taken.push_back(command.text); });
    }
    std::vector<std::string> taken;
};

TEST_F(UsbLinkTest, AMaskedCommandReachesThePlatformWholeWhileTheConsoleAndTheLogShowTheMask) {
    connectByHand();
    // Added after connecting, so only the masked command reaches it.
    platform().addFeature(std::make_unique<SecretTaker>());
    dataConsole().clearAll();
    EXPECT_EQ(sendAsPage("9 42 123456", SendRecord::masked("9 42 ******")), WorkState::ok);
    // Once the sentinel is in, the masked command has been handled.
    passSentinel();

    std::vector<std::string> taken;
    platform().inspect<SecretTaker>([&taken](SecretTaker& t) { taken = t.taken; });
    // The platform got the real digits.
    EXPECT_EQ(taken, std::vector<std::string>{"9 42 123456"});
    const auto received = platformReceived();
    // The list of what the platform received shows the mask; it is second to last because the
    // sentinel followed.
    EXPECT_EQ(received[received.size() - 2], "9 42 ******");
    std::ifstream log(logPath());
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The digits appear nowhere in the log file.
    EXPECT_EQ(logText.find("123456"), std::string::npos);
    ASSERT_FALSE(dataConsole().exchangeData().empty());
    // The first entry, since the console was cleared before the send.
    EXPECT_EQ(dataConsole().exchangeData().front()->text, "9 42 ******");
    for (const auto& message : dataConsole().exchangeData())
        EXPECT_EQ(message->text.find("123456"), std::string::npos) << message->text;
}

TEST_F(UsbLinkTest, FailedWritesCountAsErrorsAndThreeInARowEndTheLink) {
    connectByHand();
    ::testing::internal::CaptureStdout();
    // Fails one write fewer than the limit, so the last of the sends succeeds and breaks the run.
    platform().failWrites(UsbError::io, kHidWriteFailureLimit - 1);
    for (int i = 0; i < kHidWriteFailureLimit; ++i)
        sendAsPage("1 4");
    // Three successes: the connect's two requests plus the one send that got through.
    ASSERT_TRUE(waitFor([this] { return hid().succesOut == 3; }));
    EXPECT_EQ(hid().errorOut, kHidWriteFailureLimit - 1);
    EXPECT_TRUE(connected()) << "a success in between keeps the link";

    // From here every write fails, so the limit reached in a row ends the link.
    platform().failWrites(UsbError::io);
    for (int i = 0; i < kHidWriteFailureLimit; ++i)
        sendAsPage("1 4");
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    ::testing::internal::GetCapturedStdout();
    // The limit minus one from the first round, plus the limit from the second.
    EXPECT_EQ(hid().errorOut, 2 * kHidWriteFailureLimit - 1);
    EXPECT_EQ(hid().status, WorkState::disconnected);
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
    EXPECT_EQ(sendAsPage("1 4"), WorkState::error) << "nothing is taken once the writer is gone";
}

TEST_F(UsbLinkTest, WorkersStopWithinHalfASecondAndCanStartAgain) {
    connectByHand();
    EXPECT_EQ(linkThreadCount(), 2);
    // The writer wakes on the stop itself; the reader sees it between reads,
    // none of which waits longer than a slice well inside half a second.
    EXPECT_LE(platform().longestReadWait(), 250ms);
    link().stopUsb();
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    // Both threads are gone.
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));
    EXPECT_EQ(backend->openHandleCount(), 0);
    // Every handle is closed and every init exited.
    EXPECT_EQ(backend->initCount(), 0);

    link().connectUsb();
    ASSERT_TRUE(waitFor([this] { return connected(); }));
}

TEST_F(UsbLinkTest, ConnectWhileBothWorkersAreStillStoppingBringsTheLinkBackUp) {
    connectByHand();
    std::vector<WorkState> readerStates, writerStates;
    auto& usb = appRef.read(usbHidProvider);
    state::Subscription reader =
        usb.select([](const InterfaceConnectionModel& m) { return m.statusIn; },
                   [&readerStates](WorkState next, WorkState) { readerStates.push_back(next); });
    state::Subscription writer =
        usb.select([](const InterfaceConnectionModel& m) { return m.statusOut; },
                   [&writerStates](WorkState next, WorkState) { writerStates.push_back(next); });
    // The old workers are still running when the connect comes.
    link().stopUsb();
    // Asked again before either old worker has ended: each is replaced as it goes.
    link().connectUsb();
    // Each worker's status goes down once and comes up once.
    const std::vector<WorkState> replaced{WorkState::disconnected, WorkState::connected};
    ASSERT_TRUE(waitFor([&] { return readerStates == replaced && writerStates == replaced; }));
    EXPECT_TRUE(connected());
    EXPECT_EQ(connection().generalStatus, WorkState::connected);
    // A new thread names itself once it runs.
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 2; }));
    // The link carries traffic again.
    const int written = hid().succesOut;
    sendAsPage("1 4");
    ASSERT_TRUE(waitFor([this, written] { return hid().succesOut > written; }));
}

TEST_F(UsbLinkTest, SecondInitWhileStartingSpawnsNothing) {
    // A second init while the first is still starting must add nothing.
    link().init();
    link().init();
    ASSERT_TRUE(waitFor([this] { return connected(); }));
    EXPECT_EQ(linkThreadCount(), 2);
    link().init();
    EXPECT_EQ(linkThreadCount(), 2);
    passSentinel();
    // Exactly two requests and the sentinel, so there was only one connection.
    EXPECT_EQ(platformReceived(), (std::vector<std::string>{"0 3", "1 4", kSentinel}))
        << "one connection, one pair of requests";
}

TEST_F(UsbLinkTest, QuittingWhileConnectedWritesTheNoticeAndJoinsEveryThread) {
    connectByHand();
    quitTheApplication();

    // Everything happened inside the call; a joined thread may only linger in
    // the process's task list for a moment.
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));
    EXPECT_EQ(platformReceived().back(), "0 17 0");
    EXPECT_EQ(backend->openHandleCount(), 0);
    EXPECT_EQ(backend->initCount(), 0);
    // Nothing comes back to life afterwards.
    link().startAutoConnect();
    link().connectUsb();
    manualClock->advance(2 * kAutoConnectPeriod);
    EXPECT_TRUE(waitFor([] { return linkThreadCount() == 0; }));
    // Lets posted work run, then counts again.
    drainPostedEvents();
    EXPECT_EQ(linkThreadCount(), 0);
}

TEST_F(UsbLinkTest, TheLastLevelFramesOfAStreamThatStopsStillReachTheTool) {
    connectByHand();
    ASSERT_TRUE(waitFor([this] { return hid().succesIn == kFirstAnswers; }));
    // Level frames may wait for the UI thread's next visit; with nothing
    // after them, the reader itself sends them on their way.
    platform().push("4 0 1");
    platform().push("4 0 2");
    // Both frames are counted with no later message behind them.
    EXPECT_TRUE(waitFor([this] { return hid().succesIn == kFirstAnswers + 2; })) << hid().succesIn;
}

TEST_F(UsbLinkTest, RoutingChoiceTravelsToThePlatformAndItsReplyUpdatesTheModel) {
    connectByHand();
    ConnectionActions actions(appRef.container());
    actions.mirrorInterface(ExchangeInterface::bluetoothSpp, true);
    ASSERT_TRUE(waitFor([this] { return connection().manualTxBluetooth; }));
    // The request reaches the platform, and the platform's reply sets manualTxBluetooth.
    EXPECT_EQ(platformReceived().back(), "0 5=0 0 0 1");
    EXPECT_TRUE(connection().connectionHid);
    EXPECT_EQ(connection().txInterface, ExchangeInterface::usbHid);

    actions.receiveInterface(ExchangeInterface::usbCdc);
    // The reply moves txInterface to usbCdc, and the mirror set before stays on.
    ASSERT_TRUE(waitFor([this] { return connection().txInterface == ExchangeInterface::usbCdc; }));
    EXPECT_EQ(platformReceived().back(), "0 5=1 0 0 1");
    EXPECT_TRUE(connection().manualTxBluetooth);
}

namespace {

// A backend whose first inits on a worker thread fail with an exception, as
// a worker that meets an unexpected failure would.
class FaultyWorkerBackend : public sim::SimulatedBackend {
public:
    explicit FaultyWorkerBackend(std::thread::id uiThread) : _uiThread(uiThread) {}
    // `fetch_sub` returns the value it replaced. The first two inits on a worker thread see 2 and
    // 1 and throw, and later ones see 0 or less and pass. Inits on the UI thread never count.
    int init() override {
        if (std::this_thread::get_id() != _uiThread && failuresLeft.fetch_sub(1) > 0)
            throw std::runtime_error("unexpected failure");
        return SimulatedBackend::init();
    }
    std::atomic<int> failuresLeft{2};

private:
    std::thread::id _uiThread;
};

class UsbLinkFaultyWorkerTest : public UsbLinkFixture {
protected:
    void SetUp() override {
        // The faulty backend is put in place before the base SetUp, with the UI thread's id taken
        // here.
        backend = std::make_shared<FaultyWorkerBackend>(std::this_thread::get_id());
        UsbLinkFixture::SetUp();
    }
};

} // namespace

TEST_F(UsbLinkFaultyWorkerTest, WorkerThatFailsUnexpectedlyLetsTheLinkStartAgain) {
    setAutoConnect(false);
    // Both worker inits throw: the status shows error and no thread remains. The second connect
    // finds the failures used up.
    link().connectUsb();
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    EXPECT_EQ(hid().status, WorkState::error);
    EXPECT_EQ(linkThreadCount(), 0);

    link().connectUsb();
    ASSERT_TRUE(waitFor([this] { return connected(); }));
}

namespace {

// A backend on which USB cannot be used at all.
class UnusableBackend : public sim::SimulatedBackend {
public:
    // Every init fails with the `other` code.
    int init() override { return usbCode(UsbError::other); }
};

class UsbLinkUnusableTest : public UsbLinkFixture {
protected:
    void SetUp() override {
        backend = std::make_shared<UnusableBackend>();
        UsbLinkFixture::SetUp();
    }
};

} // namespace

TEST_F(UsbLinkUnusableTest, ConnectShowsAnErrorAndThePollKeepsTrying) {
    link().connectUsb();
    // The failure shows right after the call, with no wait, and no worker thread runs.
    EXPECT_EQ(hid().status, WorkState::error);
    EXPECT_EQ(linkThreadCount(), 0);
    // Resets the status, so what the poll itself reports can be seen.
    appRef.read(usbHidProvider).setState({});
    link().startAutoConnect();
    manualClock->advance(3 * kAutoConnectPeriod);
    EXPECT_TRUE(link().autoConnectRunning());
    EXPECT_EQ(hid().status, WorkState::notInitialized) << "the poll does not report a failure of its own";
}

namespace {

// The reader's reassembly on a clock the test moves.
class UsbLinkReassemblyTest : public UsbLinkFixture {
protected:
    UsbLinkOptions linkOptions() override {
        UsbLinkOptions options = UsbLinkFixture::linkOptions();
        // Reads `now` as microseconds. It is atomic because the reader's thread calls the clock
        // while the test moves it.
        options.receiverClock = [this] { return std::chrono::microseconds(now.load()); };
        return options;
    }

    static std::vector<uint8_t> packet(uint8_t type, std::string_view payload) {
        // Sized to the payload exactly, with no padding to a full report.
        std::vector<uint8_t> report(3 + payload.size());
        report[0] = kHidInputReportId;
        report[1] = type;
        report[2] = static_cast<uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), report.begin() + 3);
        return report;
    }

    std::atomic<int64_t> now{0};
};

} // namespace

TEST_F(UsbLinkReassemblyTest, ASilenceInsideAMessageDropsItAndTheLinkGoesOn) {
    connectByHand();
    const int64_t delivered = hid().succesIn;
    StatusTrail trail(appRef.read(usbHidProvider));

    platform().injectInputReport(packet(kHidPacketFirst, "4 3 0"));
    // The first piece has been read before the clock jumps.
    ASSERT_TRUE(waitFor([this] { return platform().queuedReports() == 0; }));
    // 30 s of silence: the reader's short reads time out meanwhile.
    now += std::chrono::microseconds(30s).count();
    const size_t timeouts = platform().readTimeouts();
    // Two more read time-outs show that the reader has run since the clock moved.
    ASSERT_TRUE(waitFor([&] { return platform().readTimeouts() >= timeouts + 2; }));
    platform().injectInputReport(packet(kHidPacketLast, " 45"));
    // The last piece is now an orphan and is dropped. The whole message after it is delivered
    // alone, adding one to succesIn.
    platform().injectInputReport(packet(kHidPacketWhole, "4 3 1 7"));

    // The reader keeps order: once the whole message is in, the orphaned
    // last piece before it has been dealt with.
    ASSERT_TRUE(waitFor([] { return dataConsole().exchangeData().back()->text == "4 3 1 7"; }));
    EXPECT_EQ(hid().succesIn, delivered + 1);
    EXPECT_EQ(hid().errorIn, 0) << "time-outs are not errors";
    EXPECT_TRUE(trail.states.empty()) << "the link stayed up";
}

namespace {

// A backend that the writer cannot use: its init fails on the writer's thread.
class WriterlessBackend : public sim::SimulatedBackend {
public:
    int init() override {
        // Sixteen bytes hold a Linux thread name of up to 15 characters and its terminator.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // Only the thread named as the writer gets the access error; the reader's init goes
        // through.
        if (std::string_view(name) == kHidWriterName)
            return usbCode(UsbError::access);
        return SimulatedBackend::init();
    }
};

class UsbLinkWriterFailsTest : public UsbLinkFixture {
protected:
    void SetUp() override {
        backend = std::make_shared<WriterlessBackend>();
        UsbLinkFixture::SetUp();
    }
};

} // namespace

TEST_F(UsbLinkWriterFailsTest, ReaderUpWriterDownIsNoConnectionAndSendsNothing) {
    setAutoConnect(false);
    link().connectUsb();
    ASSERT_TRUE(waitFor([this] {
        return hid().statusIn == WorkState::connected && hid().statusOut == WorkState::disconnected;
    }));
    // Lets the UI handle every posted report before the checks.
    drainPostedEvents();
    EXPECT_EQ(hid().statusIn, WorkState::connected) << "the reader keeps running";
    EXPECT_EQ(hid().status, WorkState::error) << "the failed connect is shown";
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
    EXPECT_EQ(hid().succesOut, 0);
    EXPECT_TRUE(dataConsole().exchangeData().empty()) << "no request was sent";
    // Only the reader's thread runs.
    EXPECT_EQ(linkThreadCount(), 1);
}

namespace {

// A dispatcher whose receiver of the routing reply fails on every message.
class UsbLinkFailingReceiverTest : public UsbLinkFixture {
protected:
    std::vector<state::Override> overrides() override {
        auto list = UsbLinkFixture::overrides();
        // Replaces the distributor with one whose system section has only the routing-reply
        // receiver, and that receiver throws on every call.
        list.push_back(state::overrideWith(distributorProvider, [](state::ProviderContainer& c) {
            System::Targets system;
            system.routingReply = [](const CommandMsg&) { throw std::runtime_error("receiver failed"); };
            SectionReceivers receivers;
            receivers.system = std::make_unique<System>(std::move(system));
            return composeDistributor(c.readShared(dataConsoleProvider), std::move(receivers));
        }));
        return list;
    }
};

} // namespace

TEST_F(UsbLinkFailingReceiverTest, AFailingReceiverLosesOnlyItsOwnHandling) {
    connectByHand();
    const int64_t delivered = hid().succesIn;
    // The routing reply goes to the throwing receiver; the message after it must still arrive.
    platform().push("0 5 1 1 0 0 0 0 0");
    platform().push("1 2 14 1");
    // Both messages are counted, and no read error is recorded.
    ASSERT_TRUE(waitFor([this, delivered] { return hid().succesIn == delivered + 2; }));
    EXPECT_TRUE(connected());
    EXPECT_EQ(hid().errorIn, 0);
    const auto& console = dataConsole().exchangeData();
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2]->text, "0 5 1 1 0 0 0 0 0")
        << "the console had it before the receiver";
    EXPECT_EQ(console.back()->text, "1 2 14 1");
}
