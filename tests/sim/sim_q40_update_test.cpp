/*
 * Drives the simulated Q40 update feature over a raw link, building every request with the real
 * update client so the frames are the ones the tool sends. The fixture holds one simulated
 * backend, a link to it and a client whose run id appears in each expected reply. ask sends one
 * frame and reads one answer, and reply builds the exact text expected back. The tests cover
 * switching between the application and bootloader products, a whole transfer from begin through
 * data, finish and commit with its error statuses, and the fault switches a test sets through
 * inspect.
 */
#include "sim/features/q40_update.h"

#include "app/firmware/crc32.h"
#include "app/pages/top_bar/update/backend/q40_update_client.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"
#include "tests/sim/sim_link.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::sim;
using zelvo::testing::SimLink;
using zelvo::testing::waitFor;

namespace {

// Frames built by a client of the tool, sent and answered over a raw link.
class SimQ40UpdateTest : public ::testing::Test {
protected:
    // The link is made here rather than at its declaration so that backend, declared above it,
    // already exists; reconnectAs replaces it after each product switch.
    void SetUp() override { link = std::make_unique<SimLink>(backend); }

    SimulatedPlatform& platform() { return backend->platform(); }

    std::optional<std::string> ask(Q40Command command, uint32_t offset = 0,
                                   std::vector<uint8_t> payload = {}) {
        // A send that writes nothing yields nullopt without reading, so the caller's comparison
        // fails at once.
        if (link->send(client->request(command, offset, payload)) <= 0)
            return std::nullopt;
        return link->receive();
    }

    // Builds the expected text from the command number, the status, the client's own run id, the
    // accepted byte count, two zero fields and the program CRC the platform reports, all in
    // decimal.
    std::string reply(Q40Command command, uint32_t status, uint32_t accepted, uint32_t crc) const {
        return "0 20 1 " + std::to_string(static_cast<int>(command)) + " " + std::to_string(status) + " " +
               std::to_string(client->runId()) + " " + std::to_string(accepted) + " 0 0 " +
               std::to_string(crc);
    }

    std::optional<std::string> begin(const std::vector<uint8_t>& package) {
        // The begin payload is eight bytes: the package length, then its IEEE CRC-32, each a
        // little-endian uint32.
        std::vector<uint8_t> payload(8);
        qToLittleEndian<uint32_t>(static_cast<uint32_t>(package.size()), payload.data());
        qToLittleEndian<uint32_t>(crc32Ieee(package), payload.data() + 4);
        return ask(Q40Command::begin, 0, payload);
    }

    // Sends the package in chunks of 49 bytes; the last reply.
    std::optional<std::string> sendAll(const std::vector<uint8_t>& package) {
        std::optional<std::string> last;
        // Offsets step by kQ40MaxPayload and the last chunk is clipped to the package end; each
        // reply overwrites the one before, so only the final reply is returned.
        for (size_t at = 0; at < package.size(); at += kQ40MaxPayload) {
            const size_t end = std::min(package.size(), at + kQ40MaxPayload);
            last = ask(Q40Command::data, static_cast<uint32_t>(at),
                       std::vector<uint8_t>(package.begin() + at, package.begin() + end));
        }
        return last;
    }

    // The first of the five device information replies; the others are read.
    std::optional<std::string> versions() {
        if (link->send("0 3") <= 0)
            return std::nullopt;
        const std::optional<std::string> first = link->receive();
        // The other four lines are read and dropped so that the next ask does not take one of them
        // for its own answer.
        for (int more = 0; more < 4; ++more)
            link->receive();
        return first;
    }

    // Waits until the platform is back as `productId`, and links it again.
    bool reconnectAs(int productId) {
        // The old link is dropped before waiting; waitFor then polls until the platform is plugged
        // in again under the wanted product id, and false means it never came back.
        link.reset();
        if (!waitFor([&] { return platform().isPlugged() && platform().productId() == productId; }))
            return false;
        link = std::make_unique<SimLink>(backend);
        return link->connected;
    }

    std::shared_ptr<SimulatedBackend> backend = zelvo::testing::simulatedBackend();
    std::unique_ptr<SimLink> link;
    state::BroadcastStream<CommandMsgRef> unused;
    clock::ManualClock clock;
    // Only request framing and runId of this client are used here; the stream, the callback
    // returning a default FirmwareOutcome and the manual clock are just what create takes.
    std::shared_ptr<Q40UpdateClient> client = Q40UpdateClient::create(
        unused, [](const std::vector<uint8_t>&) { return FirmwareOutcome(); }, clock);
};

} // namespace

// The application switches into its bootloader and back: each answers, leaves
// the bus and comes back as the other product, the bootloader reporting no
// application and telling so in its device information.
TEST_F(SimQ40UpdateTest, EnterBootloaderAndReturnSwitchTheProduct) {
    ASSERT_TRUE(link->connected);
    const uint32_t factory = SimQ40Update::kFactoryProgramCrc;
    // Before any transfer every reply carries the factory program's CRC, and returning to the
    // application while already in it answers status 0 and changes nothing.
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 0, 0, factory));
    EXPECT_EQ(ask(Q40Command::returnToApplication), reply(Q40Command::returnToApplication, 0, 0, factory));
    EXPECT_EQ(platform().productId(), 9) << "already in the application: it stays";

    EXPECT_EQ(ask(Q40Command::enterBootloader), reply(Q40Command::enterBootloader, 0, 0, factory));
    // Entering the bootloader drops the link, and the platform comes back as product 8, whose
    // status reports a program CRC of 0.
    ASSERT_TRUE(reconnectAs(8));
    EXPECT_EQ(platform().configuration().interfaces[0].endpoints[1].address(), 0x81);
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 0, 0, 0));
    EXPECT_EQ(versions(), "0 3 0 1 2 9 -- 1.003 3 Platform Zelvo-q40 Bootloader");

    EXPECT_EQ(ask(Q40Command::returnToApplication), reply(Q40Command::returnToApplication, 0, 0, 0));
    ASSERT_TRUE(reconnectAs(9));
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 0, 0, factory));
}

// A whole transfer: the platform holds each chunk, checks length, CRC and
// the package's rules at the finish, answers the commit, restarts and runs
// the new program (or rolls back to another one).
TEST_F(SimQ40UpdateTest, ATransferIsCheckedInstalledAndReported) {
    const std::vector<uint8_t> bin = zelvo::testing::q40Bin(600, 6020);
    const std::vector<uint8_t> package = zelvo::testing::q40ProgramOnlyPackage(bin);
    const auto size = static_cast<uint32_t>(package.size());
    const uint32_t factory = SimQ40Update::kFactoryProgramCrc;

    // Data and commit without a begun transfer are refused with kNoTransfer and nothing is
    // accepted.
    EXPECT_EQ(ask(Q40Command::data, 0, {1, 2}),
              reply(Q40Command::data, SimQ40Update::kNoTransfer, 0, factory));
    EXPECT_EQ(ask(Q40Command::commit), reply(Q40Command::commit, SimQ40Update::kNoTransfer, 0, factory));
    EXPECT_EQ(begin(package), reply(Q40Command::begin, 0, 0, factory));
    // Right after begin nothing is held, so a chunk at offset 49 would leave a gap and is refused
    // with kBadOffset.
    EXPECT_EQ(ask(Q40Command::data, 49, {1}), reply(Q40Command::data, SimQ40Update::kBadOffset, 0, factory));
    EXPECT_EQ(sendAll(package), reply(Q40Command::data, 0, size, factory));
    // A chunk sent again replaces itself.
    EXPECT_EQ(ask(Q40Command::data, size - 1, {package.back()}), reply(Q40Command::data, 0, size, factory));
    // One byte at offset size would run past the length declared in begin, so it gets kBadLength
    // while the size bytes already held stay accepted.
    EXPECT_EQ(ask(Q40Command::data, size, {0}),
              reply(Q40Command::data, SimQ40Update::kBadLength, size, factory));

    // One byte changed: the CRC of what it holds is not the one begun.
    std::vector<uint8_t> changed = package;
    changed[300] ^= 1;
    // Byte 300 lies in the chunk starting at 294 (6 × 49); resending that chunk makes the accepted
    // count 294 + 49 = 343, and finish then reports 343 with kBadChecksum.
    EXPECT_EQ(ask(Q40Command::data, 294, std::vector<uint8_t>(changed.begin() + 294, changed.begin() + 343)),
              reply(Q40Command::data, 0, 343, factory));
    EXPECT_EQ(ask(Q40Command::finish), reply(Q40Command::finish, SimQ40Update::kBadChecksum, 343, factory));

    // A package that breaks its own rules, with a right CRC.
    EXPECT_EQ(begin(changed), reply(Q40Command::begin, 0, 0, factory));
    EXPECT_EQ(sendAll(changed), reply(Q40Command::data, 0, size, factory));
    // Because begin now carried the changed bytes' own CRC, the checksum passes and finish fails
    // on the package's rules instead.
    EXPECT_EQ(ask(Q40Command::finish), reply(Q40Command::finish, SimQ40Update::kBadPackage, size, factory));

    EXPECT_EQ(begin(package), reply(Q40Command::begin, 0, 0, factory));
    EXPECT_EQ(sendAll(package), reply(Q40Command::data, 0, size, factory));
    EXPECT_EQ(ask(Q40Command::finish), reply(Q40Command::finish, 0, size, factory));
    EXPECT_EQ(ask(Q40Command::commit), reply(Q40Command::commit, 0, 0, factory));
    ASSERT_TRUE(reconnectAs(9));
    // After the restart the status reports the CRC of the program binary, not of the package, and
    // the device information shows the new program version.
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 0, 0, crc32Ieee(bin)));
    EXPECT_EQ(versions(), "0 3 0 1 2 9 6.020 1.003 3 Platform Zelvo-q40 Main");

    // rollBackTo makes the committed install below come back running the given CRC, which the
    // final status then reports instead of the binary's.
    platform().inspect<SimQ40Update>([](SimQ40Update& update) { update.rollBackTo(0x0BAD'F00D); });
    EXPECT_EQ(begin(package), reply(Q40Command::begin, 0, 0, crc32Ieee(bin)));
    EXPECT_EQ(sendAll(package), reply(Q40Command::data, 0, size, crc32Ieee(bin)));
    EXPECT_EQ(ask(Q40Command::finish), reply(Q40Command::finish, 0, size, crc32Ieee(bin)));
    EXPECT_EQ(ask(Q40Command::commit), reply(Q40Command::commit, 0, 0, crc32Ieee(bin)));
    ASSERT_TRUE(reconnectAs(9));
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 0, 0, 0x0BAD'F00D));
}

TEST_F(SimQ40UpdateTest, FaultSwitches) {
    const uint32_t factory = SimQ40Update::kFactoryProgramCrc;
    // Each switch starts from cleared faults, so only the one set is active for the asks that
    // follow; an empty setter just clears them.
    const auto fault = [&](const std::function<void(SimQ40Update&)>& set) {
        platform().inspect<SimQ40Update>([&](SimQ40Update& update) {
            update.clearFaults();
            set(update);
        });
    };
    fault([](SimQ40Update& u) { u.answerWithStatus(Q40Command::status, 8); });
    EXPECT_EQ(ask(Q40Command::status), reply(Q40Command::status, 8, 0, factory));
    // The status override touches status replies only, so abort still answers 0.
    EXPECT_EQ(ask(Q40Command::abort), reply(Q40Command::abort, 0, 0, factory)) << "another stage answers";

    fault([](SimQ40Update& u) { u.dropReplies(SimQ40Update::kEveryCommand); });
    // The status reply is dropped; the routing query sent after it has a known answer, so
    // receiving that answer first shows nothing came before it.
    ASSERT_GT(link->send(client->request(Q40Command::status, 0, {})), 0);
    ASSERT_GT(link->send("0 5"), 0);
    EXPECT_EQ(link->receive(), "0 5 0 1 0 0 0 0 0") << "the status went unanswered";

    fault([](SimQ40Update& u) { u.staleRunId(Q40Command::status); });
    // The stale reply carries the run id after the client's, wrapping to 1 past kQ40MaxRunId.
    const std::string stale = "0 20 1 0 0 " + std::to_string(client->runId() % kQ40MaxRunId + 1) + " 0 0 0 " +
                              std::to_string(factory);
    EXPECT_EQ(ask(Q40Command::status), stale);

    fault([](SimQ40Update& u) { u.misreportAccepted(true); });
    const std::vector<uint8_t> package = zelvo::testing::q40ProgramOnlyPackage(zelvo::testing::q40Bin(544));
    EXPECT_EQ(begin(package), reply(Q40Command::begin, 0, 0, factory));
    // With misreportAccepted set, a full 49-byte first chunk is answered as 48 accepted.
    EXPECT_EQ(ask(Q40Command::data, 0, std::vector<uint8_t>(package.begin(), package.begin() + 49)),
              reply(Q40Command::data, 0, 48, factory));

    fault([](SimQ40Update&) {});
    // The chunk at 49 is still taken and reaches 98, so all 49 first bytes were held despite the
    // misreported count.
    EXPECT_EQ(ask(Q40Command::data, 49, std::vector<uint8_t>(package.begin() + 49, package.begin() + 98)),
              reply(Q40Command::data, 0, 98, factory));
    const auto frames = [&] {
        std::vector<SimQ40Update::Frame> held;
        platform().inspect<SimQ40Update>(
            [&](SimQ40Update& update) { held = update.framesOf(Q40Command::data); });
        return held;
    }();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].runId, client->runId());
    EXPECT_EQ(frames[1].offset, 49u);
    EXPECT_EQ(frames[1].payload, std::vector<uint8_t>(package.begin() + 49, package.begin() + 98));
}
