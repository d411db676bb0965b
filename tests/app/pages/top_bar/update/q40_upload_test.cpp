/*
 * Tests the newer-model firmware upload through the app's client against the simulated platform,
 * checking the exact frames sent, the outcome and its message, and how a run reacts to error
 * answers, cancels and a lost link. Each test gets a client from the factory and starts upload
 * with progress, committed and done callbacks that fill a shared Run record, then waits on it.
 * Afterwards the simulation's frame log is read back per command. freshBootloader resets that log
 * and the faults between cases. reconnectAs remakes the link whenever the platform restarts, as
 * product 8 in the bootloader or 9 running the program.
 */
#include "app/pages/top_bar/update/backend/q40_update_client.h"

#include "sim/features/q40_update.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace std::chrono_literals;
using sim::SimQ40Update;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::q40Bin;
using zelvo::testing::q40FullPackage;
using zelvo::testing::q40ProgramOnlyPackage;
using zelvo::testing::waitFor;

namespace {

// Uploads through the application's client factory and link to the
// simulated newer-model platform (product 9, "Zelvo-q40").
class Q40UploadTest : public zelvo::testing::UsbLinkFixture {
protected:
    // Filled by the upload callbacks: an empty outcome means success, and progress holds one share
    // per accepted chunk.
    struct Run {
        bool finished = false;
        FirmwareOutcome outcome;
        std::vector<double> progress;
        int committedCalls = 0;
    };

    // The factory is called each time, so every call yields a separate client with its own state.
    std::shared_ptr<Q40UpdateClient> newClient() { return appRef.read(q40ClientFactoryProvider)(); }

    // Starts an upload; `onCommitted` runs inside the client's own call.
    std::shared_ptr<Run> upload(const std::shared_ptr<Q40UpdateClient>& client,
                                const Q40FirmwarePackage& package, std::function<void()> onCommitted = {},
                                std::function<void()> onProgress = {}) {
        // The callbacks capture the Run by value, so it outlives this helper and all three write
        // to the same record.
        auto run = std::make_shared<Run>();
        client->upload(
            package,
            [run, onProgress](double share) {
                run->progress.push_back(share);
                if (onProgress)
                    onProgress();
            },
            [run, onCommitted] {
                ++run->committedCalls;
                if (onCommitted)
                    onCommitted();
            },
            [run](const FirmwareOutcome& outcome) {
                run->finished = true;
                run->outcome = outcome;
            });
        return run;
    }

    static Q40FirmwarePackage packageOf(size_t size) {
        // The header counts toward size: for 900 the program part is 900 − kQ40HeaderSize bytes
        // and the whole package sent is 900 bytes, so size must not be below the header size.
        return Q40FirmwarePackage::read(q40ProgramOnlyPackage(q40Bin(size - kQ40HeaderSize)));
    }

    void onBootloader(const std::function<void(SimQ40Update&)>& use) {
        platform().inspect<SimQ40Update>(use);
    }
    // As it comes: nothing received yet, no faults, its backup made; then `fault`.
    void freshBootloader(const std::function<void(SimQ40Update&)>& fault = {}) {
        onBootloader([&](SimQ40Update& b) {
            // Clearing the log first means every count read afterwards belongs only to the next
            // upload.
            b.frames.clear();
            b.clearFaults();
            b.backupState = 0;
            if (fault)
                fault(b);
        });
    }
    std::vector<SimQ40Update::Frame> frames(Q40Command command) {
        std::vector<SimQ40Update::Frame> found;
        onBootloader([&](SimQ40Update& b) { found = b.framesOf(command); });
        return found;
    }
    std::vector<Q40Command> commands() {
        std::vector<Q40Command> found;
        onBootloader([&](SimQ40Update& b) {
            for (const auto& frame : b.frames)
                found.push_back(static_cast<Q40Command>(frame.command));
        });
        return found;
    }

    // After a restart or a switch: the link notices, and is made again.
    void reconnectAs(int productId) {
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::disconnected; }));
        ASSERT_TRUE(waitFor([&] { return platform().isPlugged() && platform().productId() == productId; }));
        link().connectUsb();
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::connected; }));
    }

    FirmwareResult<Q40UpdateReply> statusNow() {
        std::optional<FirmwareResult<Q40UpdateReply>> result;
        const auto client = newClient();
        // A separate client asks for the status, so the one under test keeps its state; if no
        // reply arrives the result is a time-out failure.
        client->status([&](const FirmwareResult<Q40UpdateReply>& r) { result = r; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(timeoutFailure("none"));
    }
};

} // namespace

// The package goes out in chunks of 49 bytes at ascending offsets, each
// expecting the platform to hold everything up to its end; a package of
// 17 × 49 bytes needs 17 chunks, one byte more an 18th of one byte.
TEST_F(Q40UploadTest, ThePackageGoesOutInChunksOf49Bytes) {
    connectByHand();
    for (const size_t size : {size_t{833}, size_t{834}}) {
        SCOPED_TRACE(size);
        freshBootloader();
        const Q40FirmwarePackage package = packageOf(size);
        const auto client = newClient();
        const auto run = upload(client, package);
        ASSERT_TRUE(waitFor([&] { return run->finished; }));
        EXPECT_FALSE(run->outcome) << run->outcome->message();
        EXPECT_EQ(run->committedCalls, 1);

        // Ceiling division by the chunk size: 833 gives 881 / 49 = 17, and 834 gives 882 / 49 =
        // 18.
        const size_t chunks = (size + 48) / 49;
        // A status check and begin come before the chunks, and finish and commit come after them.
        std::vector<Q40Command> expected = {Q40Command::status, Q40Command::begin};
        expected.insert(expected.end(), chunks, Q40Command::data);
        expected.insert(expected.end(), {Q40Command::finish, Q40Command::commit});
        EXPECT_EQ(commands(), expected);
        const auto begin = frames(Q40Command::begin).at(0);
        // The begin payload holds the package size, then its CRC, both as little-endian 32-bit
        // words.
        EXPECT_EQ(qFromLittleEndian<uint32_t>(begin.payload.data()), size);
        EXPECT_EQ(qFromLittleEndian<uint32_t>(begin.payload.data() + 4), q40Crc(package.bytes()));
        const auto data = frames(Q40Command::data);
        ASSERT_EQ(data.size(), chunks);
        std::vector<uint8_t> sent;
        for (size_t i = 0; i < chunks; ++i) {
            // Each chunk starts where the previous one ended and carries the client's run id.
            EXPECT_EQ(data[i].offset, i * 49);
            EXPECT_EQ(data[i].runId, client->runId());
            sent.insert(sent.end(), data[i].payload.begin(), data[i].payload.end());
            // Progress is the share sent so far: after the first chunk of 833 bytes it is 49 /
            // 833.
            EXPECT_DOUBLE_EQ(run->progress.at(i), static_cast<double>(sent.size()) / size);
        }
        // 833 splits into 17 full chunks; 834 leaves a last chunk of one byte.
        EXPECT_EQ(data.back().payload.size(), size == 833 ? 49u : 1u);
        EXPECT_EQ(sent, package.bytes());

        // The platform restarts into the new program.
        reconnectAs(9);
        const auto status = statusNow();
        ASSERT_TRUE(status.ok());
        // The platform reports the CRC of the program part, mcuCrc, not the whole-package CRC sent
        // at begin.
        EXPECT_EQ(status.value().applicationCrc, package.mcuCrc());
    }
}

// A package with the EEPROM image is installed from the bootloader: the
// application switches into it, it reports no application, takes the
// package, and the platform comes back running the new program.
TEST_F(Q40UploadTest, AnUpdateThroughTheBootloader) {
    connectByHand();
    const Q40FirmwarePackage package = q40FullPackage(q40Bin(2000, 6100));
    std::optional<FirmwareResult<Q40UpdateReply>> entered;
    const auto client = newClient();
    // The running program is asked to switch, and its reply must be ok before the platform
    // disappears.
    client->enterBootloader([&](const FirmwareResult<Q40UpdateReply>& r) { entered = r; });
    ASSERT_TRUE(waitFor([&] { return entered.has_value(); }));
    ASSERT_TRUE(entered->ok());
    reconnectAs(8);
    // In the bootloader, product 8, the status shows no program, its CRC being 0.
    ASSERT_EQ(statusNow().value().applicationCrc, 0u);

    const auto run = upload(client, package);
    // A longer wait for this larger package, which carries an EEPROM image.
    ASSERT_TRUE(waitFor([&] { return run->finished; }, 60s));
    EXPECT_FALSE(run->outcome) << run->outcome->message();
    reconnectAs(9);
    EXPECT_EQ(statusNow().value().applicationCrc, package.mcuCrc());
}

// A chunk answered with status 0 and another count is not its answer: the
// same frame goes again after 20 s, three times in all, then the upload ends
// with the time-out and one abort.
TEST_F(Q40UploadTest, AWrongAcceptedCountIsRetriedThreeTimesThenTimesOut) {
    connectByHand();
    // From now on every data reply carries a wrong accepted count, so no chunk is ever taken.
    onBootloader([](SimQ40Update& b) { b.misreportAccepted(true); });
    const auto client = newClient();
    const auto run = upload(client, packageOf(900));
    // Each pass waits for the n-th copy of the chunk, then runs out its 20 s limit on the manual
    // clock; the third expiry ends the run.
    for (size_t tries = 1; tries <= 3; ++tries) {
        ASSERT_TRUE(waitFor([&] { return frames(Q40Command::data).size() == tries; }));
        manualClock->advance(kQ40StageLimit);
    }
    ASSERT_TRUE(waitFor([&] { return run->finished; }));
    ASSERT_TRUE(run->outcome);
    EXPECT_EQ(run->outcome->kind(), FirmwareFailure::Kind::timeout);
    EXPECT_EQ(run->outcome->message(), "Q40: нет ответа за 20 с, этап 2.");
    const auto data = frames(Q40Command::data);
    ASSERT_EQ(data.size(), 3u);
    // The retries resend the first chunk unchanged: the same payload at offset 0.
    EXPECT_EQ(data[1].payload, data[0].payload);
    EXPECT_EQ(data[2].offset, 0u);
    // One abort, since begin had been sent.
    EXPECT_EQ(frames(Q40Command::abort).size(), 1u);
    // No share is reported because no chunk was accepted.
    EXPECT_TRUE(run->progress.empty());
    EXPECT_FALSE(client->busy());
}

// What the platform answers decides how far the upload goes and whether it
// aborts: only a transfer that has begun and is not committed is aborted.
TEST_F(Q40UploadTest, HowAnUploadEndsOnTheBootloadersAnswers) {
    // begins, chunks, aborts and commits are the frame counts the simulation must have received in
    // each case.
    struct Case {
        const char* name;
        std::function<void(SimQ40Update&)> fault;
        const char* failure; // none: done
        size_t begins, chunks, aborts, commits;
    };
    // packageOf(900) needs (900 + 48) / 49 = 19 chunks, the count in every case that gets to
    // finish or commit. Stage numbers in the messages run from 0 for status to 4 for commit.
    const std::vector<Case> cases = {
        {"error in the data stage", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::data, 5); },
         "Q40: ошибка 5, этап 2.", 1, 1, 1, 0},
        {"error at begin", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::begin, 3); },
         "Q40: ошибка 3, этап 1.", 1, 0, 1, 0},
        {"error at finish", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::finish, 4); },
         "Q40: ошибка 4, этап 3.", 1, 19, 1, 0},
        {"error at commit", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::commit, 9); },
         "Q40: ошибка 9, этап 4.", 1, 19, 0, 1},
        {"error at status", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::status, 4); },
         "Q40: ошибка 4, этап 0.", 0, 0, 0, 0},
        {"backup not ready", [](SimQ40Update& b) { b.backupState = 2; },
         "Загрузчик Q40 ещё не подготовил резервную копию.", 0, 0, 0, 0},
        {"status 8 with a backup state", [](SimQ40Update& b) { b.answerWithStatus(Q40Command::status, 8); },
         "Q40: ошибка 8, этап 0.", 0, 0, 0, 0},
        {"status 8 of a bootloader without backup",
         [](SimQ40Update& b) {
             // Status 8 lets the upload go on only together with this backup state; with the fresh
             // state 0 it fails.
             b.answerWithStatus(Q40Command::status, 8);
             b.backupState = 0xFFFF'FFFF;
         },
         nullptr, 1, 19, 0, 1},
        {"backup done", [](SimQ40Update& b) { b.backupState = 1; }, nullptr, 1, 19, 0, 1},
    };
    connectByHand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean log and no faults, on whatever platform the previous case
        // left running.
        freshBootloader(c.fault);
        const auto client = newClient();
        const auto run = upload(client, packageOf(900));
        ASSERT_TRUE(waitFor([&] { return run->finished; }));
        if (c.failure) {
            ASSERT_TRUE(run->outcome);
            EXPECT_EQ(run->outcome->kind(), FirmwareFailure::Kind::state);
            EXPECT_EQ(run->outcome->message(), c.failure);
        } else {
            EXPECT_FALSE(run->outcome) << run->outcome->message();
        }
        EXPECT_EQ(frames(Q40Command::begin).size(), c.begins);
        EXPECT_EQ(frames(Q40Command::data).size(), c.chunks);
        EXPECT_EQ(frames(Q40Command::abort).size(), c.aborts);
        EXPECT_EQ(frames(Q40Command::commit).size(), c.commits);
        // committed() follows whether commit was sent, even when the answer to it was an error.
        EXPECT_EQ(client->committed(), c.commits == 1);
        EXPECT_FALSE(client->busy());
        if (!c.failure) // installed: the platform restarts
            reconnectAs(9);
    }
}

TEST_F(Q40UploadTest, ACancelStopsTheTransferUntilTheCommitAndNotAfter) {
    connectByHand();
    // During the transfer: the next chunk does not go; abort, and abort again
    // as every failure before the commit does.
    {
        const auto client = newClient();
        // The progress callback cancels after the first chunk's share, so exactly one data frame
        // goes out.
        const auto run = upload(client, packageOf(900), {}, [&client] { client->cancel(); });
        ASSERT_TRUE(waitFor([&] { return run->finished; }));
        ASSERT_TRUE(run->outcome);
        EXPECT_EQ(run->outcome->message(), "Обновление отменено.");
        EXPECT_EQ(frames(Q40Command::data).size(), 1u);
        EXPECT_EQ(frames(Q40Command::finish).size(), 0u);
        EXPECT_EQ(frames(Q40Command::abort).size(), 2u);
    }
    // Once committed, a cancel changes nothing.
    freshBootloader();
    const auto client = newClient();
    // This time the cancel comes from inside the committed callback, after commit has gone out.
    const auto run = upload(client, packageOf(900), [&client] { client->cancel(); });
    ASSERT_TRUE(waitFor([&] { return run->finished; }));
    EXPECT_FALSE(run->outcome) << run->outcome->message();
    // After the commit the cancel is not even recorded.
    EXPECT_FALSE(client->cancelled());
    EXPECT_TRUE(client->committed());
    EXPECT_EQ(frames(Q40Command::commit).size(), 1u);
    EXPECT_EQ(frames(Q40Command::abort).size(), 0u);
}

TEST_F(Q40UploadTest, ASecondUploadIsRefusedAndTheFirstGoesOn) {
    connectByHand();
    const auto client = newClient();
    const auto first = upload(client, packageOf(900));
    // Started on the same client while the first run is going; it is turned down without
    // disturbing the first.
    const auto second = upload(client, packageOf(833));
    ASSERT_TRUE(waitFor([&] { return second->finished; }));
    ASSERT_TRUE(second->outcome);
    EXPECT_EQ(second->outcome->kind(), FirmwareFailure::Kind::state);
    EXPECT_EQ(second->outcome->message(), "Обновление Q40 уже выполняется.");
    // busy() still reflects the first run.
    EXPECT_TRUE(client->busy());
    ASSERT_TRUE(waitFor([&] { return first->finished; }));
    EXPECT_FALSE(first->outcome) << first->outcome->message();
    EXPECT_EQ(frames(Q40Command::begin).size(), 1u);
    // The only begin carries 900, the first package's size, not 833.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(frames(Q40Command::begin)[0].payload.data()), 900u);
}

// Nothing waits out a time limit when nothing can be sent: never connected,
// or unplugged since.
TEST_F(Q40UploadTest, WithTheLinkDownAnUploadFailsAtOnce) {
    // The never-connected pass runs first, before any connectByHand; the unplugged pass connects
    // and then pulls the plug.
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "never connected");
        if (unplugged) {
            connectByHand();
            platform().unplug();
            // Waits until both link workers are down, so the upload meets a link that is already
            // gone.
            ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
        }
        const auto client = newClient();
        const auto run = upload(client, packageOf(900));
        // Only posted events are processed and the manual clock stays where it is, so the run must
        // end without any time passing.
        drainPostedEvents();
        ASSERT_TRUE(run->finished) << "no time passes";
        ASSERT_TRUE(run->outcome);
        EXPECT_EQ(run->outcome->kind(), FirmwareFailure::Kind::state);
        EXPECT_EQ(run->outcome->message(), "USB-соединение потеряно.");
        EXPECT_FALSE(client->busy());
        // No time limit was armed, so nothing can fire later.
        EXPECT_EQ(manualClock->pendingTimers(), 0);
        EXPECT_TRUE(commands().empty());
    }
}

// An answer meant for another client, or none at all.
TEST_F(Q40UploadTest, UnansweredStagesTimeOut) {
    struct Case {
        const char* name;
        std::function<void(SimQ40Update&)> fault;
        Q40Command stage;
        std::chrono::milliseconds limit;
        const char* failure;
        size_t aborts;
    };
    // A stale run id leaves even the status reply unrecognised: the 2 s limit at stage 0, and no
    // abort because nothing began. A dropped commit reply times out after 20 s at stage 4, also
    // without an abort, because the transfer was committed.
    const std::vector<Case> cases = {
        {"stale run id", [](SimQ40Update& b) { b.staleRunId(SimQ40Update::kEveryCommand); },
         Q40Command::status, 2s, "Q40: нет ответа за 2 с, этап 0.", 0},
        {"no answer to the commit", [](SimQ40Update& b) { b.dropReplies(Q40Command::commit); },
         Q40Command::commit, 20s, "Q40: нет ответа за 20 с, этап 4.", 0},
    };
    connectByHand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBootloader(c.fault);
        const auto client = newClient();
        const auto run = upload(client, packageOf(900));
        // Waits for the stage's frame before moving the clock, so its limit is armed when the
        // clock passes it.
        ASSERT_TRUE(waitFor([&] { return !frames(c.stage).empty(); }));
        manualClock->advance(c.limit);
        ASSERT_TRUE(waitFor([&] { return run->finished; }));
        ASSERT_TRUE(run->outcome);
        EXPECT_EQ(run->outcome->kind(), FirmwareFailure::Kind::timeout);
        EXPECT_EQ(run->outcome->message(), c.failure);
        EXPECT_EQ(frames(Q40Command::abort).size(), c.aborts);
    }
}
