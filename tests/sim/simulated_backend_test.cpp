/*
 * Exercises the simulated USB backend as the driver sees it: device listing and descriptors,
 * canned replies per product, HID framing of long replies, unplug and replug, injected read and
 * write errors, malformed reports, silence and delays, timed streams, two threads on one link, and
 * the exchange log. Most tests talk through a SimLink; some read raw packets through its rx handle
 * and receiver to see the wire. LongReplyFeature is added to the platform to produce a
 * multi-packet reply and a counted stream.
 */
#include "sim/simulated_backend.h"

#include "app/driver/command_msg.h"
#include "app/driver/decimal_words.h"
#include "sim/features/device_information.h"
#include "sim/features/general_settings.h"
#include "tests/sim/sim_link.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <span>
#include <thread>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;
using zelvo::testing::waitFor;

namespace {

// Stops early when a receive comes back empty, so a short result shows how many messages were
// missing rather than failing on the first timeout.
std::vector<std::string> receiveAll(zelvo::testing::SimLink& link, size_t count) {
    std::vector<std::string> out;
    while (out.size() < count) {
        auto message = link.receive();
        if (!message)
            break;
        out.push_back(*message);
    }
    return out;
}

// Answers "5 1" with a reply long enough to need several packets, and starts
// or stops a stream of counted messages on "5 2=1" and "5 2=0".
class LongReplyFeature : public SimFeature {
public:
    static std::string longReply() {
        std::string text = "5 1";
        // Each step adds five characters to the three of "5 1", so the loop stops at 3 + 32 × 5 =
        // 163 characters; at 62 payload bytes a packet that takes three packets, the last holding
        // 39.
        for (int i = 0; text.size() < 160; ++i)
            text += " " + std::to_string(1000 + i);
        return text;
    }

    LongReplyFeature() {
        on(5, 1, [](const SimCommand&, SimContext& context) { context.reply(longReply()); });
        on(5, 2, [this](const SimCommand& cmd, SimContext& context) {
            // Argument 1 starts the 20 ms stream named "count" and any other value stops it by
            // that name; ticks numbers the messages so their order can be checked.
            if (cmd.intArg(0) == 1)
                context.startStream("count", 20ms, [this] {
                    return std::vector<SimMessage>{simText("5 2 " + std::to_string(ticks++))};
                });
            else
                context.stopStream("count");
        });
    }

    int ticks = 0;
};

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(SimulatedBackend, ListsThePlatformWithTheDescriptorsOfItsProduct) {
    auto backend =
        zelvo::testing::simulatedBackend({zelvo::testing::platformSetup(9), zelvo::testing::platformSetup(7),
                                          zelvo::testing::platformSetup(1, std::nullopt, {}, 0x1234)});
    Brimlet brimlet(backend);
    EXPECT_TRUE(brimlet.getDeviceList().empty()); // not initialised
    ASSERT_TRUE(brimlet.init());
    std::vector<UsbDevice> devices = brimlet.getDeviceList();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0], (UsbDevice{"1", 0xF055, 9, 1, {1, 1}}));
    EXPECT_EQ(devices[1], (UsbDevice{"2", 0xF055, 7, 1, {1, 2}}));
    EXPECT_EQ(devices[2].vendorId, 0x1234);

    // Opening the second device gives one interface with OUT endpoint 0x01 and IN endpoint 0x81.
    ASSERT_TRUE(brimlet.openDevice(devices[1]));
    UsbConfiguration config = brimlet.getConfiguration();
    ASSERT_EQ(config.interfaces.size(), 1u);
    EXPECT_EQ(config.interfaces[0].endpoints,
              (std::vector<UsbEndpoint>{UsbEndpoint::fromAddress(0x01), UsbEndpoint::fromAddress(0x81)}));
    brimlet.closeDevice();
    brimlet.exit();
}

TEST(SimulatedBackend, AnswersDeviceInformationPerProduct) {
    struct Case {
        int productId;
        std::vector<std::string> replies;
    };
    const std::vector<Case> cases = {
        {9,
         {"0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main", "0 3 2 14.03.2024 0 128 5312 1843200",
          "0 3 3 1.12 1.01 0 0", "0 3 4 2 6 2 0 0 0 0 0 0", "0 3 5 1.003"}},
        {6,
         {"0 3 0 1 1 6 2.15 1.2 2 Platform Zelvo-r Main", "0 3 2 14.03.2024 0 128 5312 1843200",
          "0 3 3 1.12 1.01 0 0", "0 3 4 1 4 2 0 0 0 0 0 0", "0 3 5 1.2"}},
        {8,
         {"0 3 0 1 2 9 -- 1.003 3 Platform Zelvo-q40 Bootloader", "0 3 2 14.03.2024 0 128 5312 1843200",
          "0 3 3 1.12 1.01 0 0", "0 3 4 2 6 2 0 0 0 0 0 0", "0 3 5 1.003"}},
    };
    for (const Case& c : cases) {
        zelvo::testing::SimLink link(
            zelvo::testing::simulatedBackend({zelvo::testing::platformSetup(c.productId)}));
        ASSERT_TRUE(link.connected);
        // A send reports the whole HID report written, not the length of the text.
        ASSERT_EQ(link.send("0 3"), static_cast<int>(kHidReportSize));
        EXPECT_EQ(receiveAll(link, c.replies.size()), c.replies) << c.productId;
        // Word counts the tool checks: 12, 8, 7, exactly 12, 4.
        std::vector<size_t> words;
        for (const std::string& reply : c.replies)
            words.push_back(splitWords(reply).size());
        // Every product gives five lines whose word counts must be 12, 8, 7, 12 and 4, whatever
        // its versions.
        EXPECT_EQ(words, (std::vector<size_t>{12, 8, 7, 12, 4}));
        EXPECT_FALSE(link.receive(50ms));
    }
}

TEST(SimulatedBackend, ReportsEverySettingOnRequest) {
    auto backend = zelvo::testing::simulatedBackend();
    // The setting is changed through inspect before the link opens, so report 14 shows 5 instead
    // of its default.
    backend->platform().inspect<SimGeneralSettings>([](SimGeneralSettings& s) { s.values[14] = 5; });
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.send("1 4") > 0);
    std::vector<std::string> reports = receiveAll(link, SimGeneralSettings::kCount);
    ASSERT_EQ(reports.size(), SimGeneralSettings::kCount);
    EXPECT_EQ(reports[0], "1 2 0 1");
    EXPECT_EQ(reports[7], "1 2 7 3");
    EXPECT_EQ(reports[14], "1 2 14 5");
    EXPECT_EQ(reports[31], "1 2 31 115");
    EXPECT_EQ(reports[36], "1 2 36 0");
}

TEST(SimulatedBackend, LongReplyCrossesInSeveralPacketsAndIsReassembled) {
    auto backend = zelvo::testing::simulatedBackend();
    backend->platform().addFeature(std::make_unique<LongReplyFeature>());
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    ASSERT_GT(link.send("5 1"), 0);

    // Read the raw packets first, to see the framing on the wire.
    std::vector<std::vector<uint8_t>> packets;
    std::optional<std::span<const uint8_t>> message;
    while (!message) {
        // Each raw read takes one report; receiver.receive returns a message only once the last
        // packet is in, so the loop counts the packets the reply took.
        packets.push_back(link.rx.bulkTransferIn(link.inEndpoint, 65, 1s));
        message = link.receiver.receive(packets.back());
    }
    std::string expected = LongReplyFeature::longReply();
    ASSERT_EQ(packets.size(), 3u);
    // Byte 0 is the input report id, byte 1 the packet kind and byte 2 the payload length: 62 for
    // a full packet, 163 − 124 = 39 for the last.
    EXPECT_EQ(packets[0][1], kHidPacketFirst);
    EXPECT_EQ(packets[1][1], kHidPacketMiddle);
    EXPECT_EQ(packets[2][1], kHidPacketLast);
    EXPECT_EQ(packets[0][2], 62);
    EXPECT_EQ(packets[2][2], expected.size() - 124);
    for (const auto& p : packets) {
        EXPECT_EQ(p.size(), kHidReportSize);
        EXPECT_EQ(p[0], kHidInputReportId);
    }
    EXPECT_EQ(std::string(message->begin(), message->end()), expected);
}

TEST(SimulatedBackend, CommandsNobodyAnswersAndDoubleHandlersAreRefused) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    // Commands that no feature handles, unparsable text included, are written but get no reply.
    for (const char* text : {"2 1", "9 9=1", "hello", "0 x"})
        EXPECT_GT(link.send(text), 0) << text;
    EXPECT_FALSE(link.receive(50ms));
    backend->platform().addFeature(std::make_unique<LongReplyFeature>());
    // A second instance registers handlers for 5 1 and 5 2 again and is refused; inspecting the
    // platform type itself is refused too.
    EXPECT_THROW(backend->platform().addFeature(std::make_unique<LongReplyFeature>()), std::logic_error);
    EXPECT_THROW(backend->platform().inspect<SimulatedPlatform>([](SimulatedPlatform&) {}), std::logic_error);
}

TEST(SimulatedBackend, UnplugEndsTheOpenDeviceAndReplugNeedsANewOpen) {
    auto backend = zelvo::testing::simulatedBackend();
    SimulatedPlatform& platform = backend->platform();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);

    // A reader waiting for a report learns at once, not when its long wait is
    // over.
    std::optional<int> readError;
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        try {
            link.rx.bulkTransferIn(link.inEndpoint, 65, 60s);
        } catch (const BrimletError& e) {
            readError = e.code();
        }
        returned = true;
    });
    // Waiting until the platform counts one blocked read makes the unplug hit a read in progress,
    // not one yet to start.
    ASSERT_TRUE(waitFor([&] { return platform.waitingReads() == 1; }));
    platform.unplug();
    const bool woke = waitFor([&] { return returned.load(); });
    reader.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(readError, usbCode(UsbError::noDevice));
    ::testing::internal::CaptureStdout();
    // Writes after the unplug return -1 and print an error line, which the captured output checks
    // below.
    EXPECT_EQ(link.send("0 3"), -1);

    Brimlet probe(backend);
    // While unplugged, the availability check fails and a fresh link cannot connect.
    EXPECT_FALSE(deviceAvailabilityCheck(probe));
    EXPECT_FALSE(zelvo::testing::SimLink(backend).connected);

    platform.replug();
    // Replug makes the device available again, but the handle opened before the unplug keeps
    // failing.
    EXPECT_TRUE(deviceAvailabilityCheck(probe));
    // The old handle stays dead; a link that lets go and opens again works.
    EXPECT_EQ(link.send("0 3"), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("bulkTransferOut error: LIBUSB_ERROR_NO_DEVICE\n"
                          "bulkTransferOut error: LIBUSB_ERROR_NO_DEVICE\n"));
    // A new link opened after the old one is released gets the normal device information reply.
    link.release();
    zelvo::testing::SimLink again(backend);
    ASSERT_TRUE(again.connected);
    again.send("0 3");
    EXPECT_EQ(again.receive(), "0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main");
}

TEST(SimulatedBackend, ReadAndWriteErrors) {
    auto backend = zelvo::testing::simulatedBackend();
    SimulatedPlatform& platform = backend->platform();
    zelvo::testing::SimLink link(backend);
    platform.push("0 5 1");
    // The next two reads fail with an I/O error while the pushed "0 5 1" waits; the read after
    // them delivers it, so the failed reads lose nothing queued.
    platform.failReads(UsbError::io, 2);
    for (int i = 0; i < 2; ++i) {
        try {
            link.rx.bulkTransferIn(link.inEndpoint, 65, 100ms);
            ADD_FAILURE() << "read " << i << " succeeded";
        } catch (const BrimletError& e) {
            EXPECT_STREQ(e.what(), "bulkTransferIn error: LIBUSB_ERROR_IO");
        }
    }
    EXPECT_EQ(link.receive(), "0 5 1");

    // Both writes fail while the write fault is set; clearFaults ends it.
    platform.failWrites(UsbError::io);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(link.send("0 3"), -1);
    EXPECT_EQ(link.send("0 3"), -1);
    ::testing::internal::GetCapturedStdout();
    platform.clearFaults();
    EXPECT_EQ(link.send("0 3"), static_cast<int>(kHidReportSize));
    EXPECT_TRUE(link.receive());
}

TEST(SimulatedBackend, MalformedAndOversizedReportsAreDroppedByTheReceiver) {
    auto backend = zelvo::testing::simulatedBackend();
    SimulatedPlatform& platform = backend->platform();
    zelvo::testing::SimLink link(backend);
    // Each injected report is broken in a different way and dropped; the push after them still
    // arrives whole and nothing stays queued.
    platform.injectInputReport({kHidInputReportId, kHidPacketFirst, 62});           // shorter than its length
    platform.injectInputReport({kHidInputReportId, kHidPacketLast, 2, 'x', 'y'});   // orphan
    platform.injectInputReport({kHidOutputReportId, kHidPacketWhole, 2, 'x', 'y'}); // wrong id
    // 300 bytes at 62 per packet need five packets, since 4 × 62 = 248 is too few.
    platform.injectOversizedMessage(300);                                           // 5 packets
    platform.push("1 11 0");
    EXPECT_EQ(link.receive(), "1 11 0");
    EXPECT_EQ(platform.queuedReports(), 0u);
}

TEST(SimulatedBackend, SilenceAndDelayedReplies) {
    auto backend = zelvo::testing::simulatedBackend();
    SimulatedPlatform& platform = backend->platform();
    zelvo::testing::SimLink link(backend);

    platform.setSilent(true);
    link.send("0 3");
    // A silent platform sends nothing, so the receive times out empty.
    EXPECT_FALSE(link.receive(100ms));
    platform.setSilent(false);

    // A delayed reply never comes early; how late it comes depends on the
    // machine, so only the lower bound is checked.
    platform.setReplyDelay(300ms);
    auto sentAt = std::chrono::steady_clock::now();
    link.send("0 3");
    auto reply = link.receive(10s);
    EXPECT_GE(std::chrono::steady_clock::now() - sentAt, 300ms);
    EXPECT_EQ(reply, "0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main");
    // The other four device information lines are drained so that the next receive gets the push.
    EXPECT_EQ(receiveAll(link, 4).size(), 4u);

    // A push due later is handed out by the read that waits for it.
    auto pushedAt = std::chrono::steady_clock::now();
    // A delayed push is handed no earlier than its delay to a read already waiting for it.
    platform.push("0 17 0", 150ms);
    EXPECT_EQ(link.receive(10s), "0 17 0");
    EXPECT_GE(std::chrono::steady_clock::now() - pushedAt, 150ms);
}

TEST(SimulatedBackend, StreamsRunWithoutAnEventLoop) {
    auto backend = zelvo::testing::simulatedBackend();
    backend->platform().addFeature(std::make_unique<LongReplyFeature>());
    zelvo::testing::SimLink link(backend);
    link.send("5 2=1");
    // The stream ticks on its own with no event loop running, each tick pushing the next count.
    EXPECT_EQ(receiveAll(link, 3), (std::vector<std::string>{"5 2 0", "5 2 1", "5 2 2"}));
    link.send("5 2=0");
    // At most a tick already queued arrives after the stop.
    while (link.receive(100ms)) {
    }
    // After draining, 100 ms of silence shows the stream has stopped.
    EXPECT_FALSE(link.receive(100ms));
}

TEST(SimulatedBackend, ReaderAndWriterThreadsAtOnce) {
    // Without the link's ceiling: at 1,000 reports a second the 8,400 replies
    // alone would take more than eight seconds of wall time.
    SimulatedPlatformSetup setup;
    // A rate of 0 lifts the per-second ceiling on reports.
    setup.reportsPerSecond = 0;
    auto backend = zelvo::testing::simulatedBackend({setup});
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    constexpr int kRequests = 200;
    std::vector<std::string> received;
    // Reader and writer run at once on one link; replies must still come in request order, so
    // index i holds setting i modulo kCount.
    std::thread reader([&] { received = receiveAll(link, kRequests * SimGeneralSettings::kCount); });
    std::thread writer([&] {
        for (int i = 0; i < kRequests; ++i)
            link.send("1 4");
    });
    writer.join();
    reader.join();
    ASSERT_EQ(received.size(), kRequests * SimGeneralSettings::kCount);
    for (size_t i = 0; i < received.size(); ++i) {
        std::string expected = "1 2 " + std::to_string(i % SimGeneralSettings::kCount) + " ";
        ASSERT_TRUE(received[i].starts_with(expected)) << i << ": " << received[i];
    }
}

TEST(SimulatedBackend, LogsEveryMessageThatCrosses) {
    QTemporaryDir dir;
    std::string path = dir.filePath("exchange.log").toStdString();
    SimulatedBackendOptions options;
    options.logPath = path;
    // With logPath set, each message crossing the link is written to the file as one line.
    auto backend = std::make_shared<SimulatedBackend>(options);
    backend->platform().addFeature(std::make_unique<LongReplyFeature>());
    zelvo::testing::SimLink link(backend);
    link.send("0 3");
    receiveAll(link, 5);
    link.send("5 1");
    link.receive();
    // A frame with non-text bytes is logged as the hex of every byte: 33 20 30 20 for "3 0 ", then
    // 01 FF 7F.
    std::vector<uint8_t> frame = {'3', ' ', '0', ' ', 0x01, 0xFF, 0x7F};
    link.tx.bulkTransferOut(link.outEndpoint, *hidOutputReport(frame));
    backend->platform().push(SimMessage{'3', ' ', '0', ' ', 0x00, 0xC3, 0xA9, 0x00});

    link.receive();
    std::vector<std::string> lines = readLines(path);
    // Ten lines: TX and five RX for the device information, TX and one RX for the long reply, then
    // the two binary frames.
    ASSERT_EQ(lines.size(), 10u);
    // Each line: milliseconds, a blank, TX or RX, a blank, the message.
    std::vector<std::string> rest;
    long long previous = 0;
    for (const std::string& line : lines) {
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        ASSERT_TRUE(isDecimalDigits(std::string_view(line).substr(0, blank))) << line;
        const std::string message = line.substr(blank + 1);
        ASSERT_TRUE((message.starts_with("TX ") || message.starts_with("RX ")) && message.size() > 3) << line;
        long long ms = std::stoll(line.substr(0, blank));
        // Timestamps must not go backwards from one line to the next.
        EXPECT_GE(ms, previous);
        previous = ms;
        rest.push_back(message);
    }
    EXPECT_EQ(rest[0], "TX 0 3");
    EXPECT_EQ(rest[1], "RX 0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main");
    EXPECT_EQ(rest[5], "RX 0 3 5 1.003");
    EXPECT_EQ(rest[6], "TX 5 1");
    // The three-packet reply is logged once, as the reassembled message.
    EXPECT_EQ(rest[7], "RX " + LongReplyFeature::longReply()); // once for three packets
    EXPECT_EQ(rest[8], "TX 33 20 30 20 01 FF 7F");
    EXPECT_EQ(rest[9], "RX 33 20 30 20 00 C3 A9 00");
}
