/*
 * Tests the Q40 update client: parsing of reply lines, the 64-byte request frame, random run ids,
 * the tries and time limit of each command, how replies are matched, and how an exchange ends on
 * an error status, a failed send, a dropped link or the client's destruction. The fixture feeds
 * text lines into the broadcast stream the client reads, keeps every frame the send function
 * accepts, and moves time only through a manual clock. Results reach the client's callback on a
 * later turn of the event loop, so the tests drain posted events before checking; each result is
 * caught in an Outcome through into.
 */
#include "app/pages/top_bar/update/backend/q40_update_client.h"

#include "tests/support/event_loop.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::drainPostedEvents;

namespace {

// Wraps the text's raw bytes as a message received over USB HID, shared so the stream can hand the
// same message to every listener.
CommandMsgRef receivedText(const std::string& text) {
    return std::make_shared<const CommandMsg>(byteToCommandMsg(
        text.size(), reinterpret_cast<const uint8_t*>(text.data()), ExchangeInterface::usbHid));
}

// A client on a stream the test feeds and a link that keeps every frame; its
// time runs on a manual clock.
class Q40UpdateClientTest : public ::testing::Test {
protected:
    // calls tells "not yet" (0) apart from "more than once"; reply or failure holds whichever the
    // last call carried.
    struct Outcome {
        int calls = 0;
        std::optional<Q40UpdateReply> reply;
        std::optional<FirmwareFailure> failure;
    };

    // The lambda captures the Outcome by reference, so the Outcome must outlive any exchange that
    // may still call back.
    Q40UpdateClient::ReplyDone into(Outcome& outcome) {
        return [&outcome](const FirmwareResult<Q40UpdateReply>& result) {
            ++outcome.calls;
            if (result.ok())
                outcome.reply = result.value();
            else
                outcome.failure = result.failure();
        };
    }

    // The platform's answer "0 20 1 ..." with this client's run id unless given.
    void answer(uint32_t command, uint32_t status, uint32_t accepted = 0, uint32_t pending = 0,
                uint32_t backup = 0, std::optional<uint32_t> runId = std::nullopt) {
        // Builds ten words: "0 20 1", command, status, run id, accepted, pending, backup and 77,
        // which the tests read back as the application CRC. With run id 123, answer(2, 0, 49)
        // gives "0 20 1 2 0 123 49 0 0 77".
        feed("0 20 1 " + std::to_string(command) + " " + std::to_string(status) + " " +
             std::to_string(runId ? *runId : client->runId()) + " " + std::to_string(accepted) + " " +
             std::to_string(pending) + " " + std::to_string(backup) + " 77");
    }
    void feed(const std::string& text) {
        // Draining right after adding lets the client's listener and any callback it posts run
        // before the test checks.
        messages.add(receivedText(text));
        drainPostedEvents();
    }

    state::BroadcastStream<CommandMsgRef> messages;
    clock::ManualClock clock;
    bool linkUp = true;
    std::vector<std::vector<uint8_t>> sent;
    // Declared after messages, clock, linkUp and sent, so those are built first because members
    // are initialised in declaration order. While linkUp is false the send fails with
    // kQ40LinkLost; otherwise it stores the frame and reports no failure.
    std::shared_ptr<Q40UpdateClient> client = Q40UpdateClient::create(
        messages,
        [this](const std::vector<uint8_t>& frame) -> FirmwareOutcome {
            if (!linkUp)
                return stateFailure(kQ40LinkLost);
            sent.push_back(frame);
            return std::nullopt;
        },
        clock);
};

} // namespace

// A reply must be exactly ten words starting "0 20 1". A leading zero is accepted in a value
// ("01") but not in the fixed prefix ("00"). Signs, hex and anything above 4294967295 are
// rejected, while surrounding spaces, tabs and CR LF are ignored.
TEST(Q40UpdateReply, ParsesExactlyTenWordsOfWhichSevenAreUnsigned32BitNumbers) {
    // The seven fields come from words four to ten in order, so the last one can hold the full
    // 32-bit maximum.
    const Q40UpdateReply full{1, 2, 3, 4, 5, 6, 4294967295u};
    const std::vector<std::pair<std::string, std::optional<Q40UpdateReply>>> cases = {
        {"0 20 1 1 2 3 4 5 6 4294967295", full},
        {"  0\t20  1 1 2 3 4 5 6 4294967295 \r\n", full},
        {"0 20 1 01 2 3 4 5 6 4294967295", full},
        {"0 20 1 1 2 3 4 5 6", std::nullopt},
        {"0 20 1 1 2 3 4 5 6 7 8", std::nullopt},
        {"0 20 2 1 2 3 4 5 6 7", std::nullopt},
        {"0 20 0 1 2 3 4 5 6 7", std::nullopt},
        {"00 20 1 1 2 3 4 5 6 7", std::nullopt},
        {"0 21 1 1 2 3 4 5 6 7", std::nullopt},
        {"0 20 1 1 -2 3 4 5 6 7", std::nullopt},
        {"0 20 1 1 +2 3 4 5 6 7", std::nullopt},
        {"0 20 1 1 2 x 4 5 6 7", std::nullopt},
        {"0 20 1 1 2 3 4 5 6 0x7", std::nullopt},
        {"0 20 1 1 2 3 4 5 6 4294967296", std::nullopt},
        {"0 20 1 1 2 3 4 5 6 99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, reply] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Q40UpdateReply::parse(text), reply);
    }
}

// Expected layout: "0 20 " in bytes 0-4, the command at 5 (data is 2), the run id little-endian at
// 6-9, the argument little-endian at 10-13 (0x01020304 gives 4 3 2 1), the payload length at 14,
// and the payload from 15. That leaves 64 - 15 = 49 payload bytes at most.
TEST_F(Q40UpdateClientTest, RequestFrameLayout) {
    std::vector<uint8_t> payload(49);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(0xA0 + i);
    const std::vector<uint8_t> frame = client->request(Q40Command::data, 0x01020304, payload);
    ASSERT_EQ(frame.size(), 64u);
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 5), "0 20 ");
    EXPECT_EQ(frame[5], 2);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(frame.data() + 6), client->runId());
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 10, frame.begin() + 14),
              (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(frame[14], 49);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 15, frame.end()), payload);

    const std::vector<uint8_t> status = client->request(Q40Command::status, 0, {});
    // With no argument and no payload, every byte from offset 10 to the end is zero.
    EXPECT_TRUE(std::all_of(status.begin() + 10, status.end(), [](uint8_t b) { return b == 0; }));
    const std::vector<uint8_t> tooLong(50);
    EXPECT_THROW(
        {
            try {
                // The catch checks the message and rethrows, so EXPECT_THROW still sees the
                // exception's type.
                client->request(Q40Command::data, 0, tooLong);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Q40 payload exceeds 49 bytes");
                throw;
            }
        },
        std::invalid_argument);
}

// No exchange is started here, so an empty send function is enough. More than 190 distinct ids out
// of 200 draws fails only if ids repeat often.
TEST_F(Q40UpdateClientTest, RunIdsAreDrawnWithinTheirRange) {
    std::set<uint32_t> ids;
    for (int i = 0; i < 200; ++i) {
        const uint32_t id = Q40UpdateClient::create(messages, {}, clock)->runId();
        EXPECT_GE(id, 1u);
        EXPECT_LE(id, kQ40MaxRunId);
        ids.insert(id);
    }
    EXPECT_GT(ids.size(), 190u) << "ids repeat: not drawn at random";
}

// Each command's tries and time limit: the same frame again after each limit,
// and after the last a time-out that names the limit.
TEST_F(Q40UpdateClientTest, TriesAndTimeLimitsByCommand) {
    struct Case {
        Q40Command command;
        int tries;
        std::chrono::milliseconds limit;
        const char* failure;
    };
    // Each failure text gives the limit in seconds and a stage number equal to the command's
    // value, from status 0 to returnToApplication 7.
    const std::vector<Case> cases = {
        {Q40Command::status, 1, 2s, "Q40: нет ответа за 2 с, этап 0."},
        {Q40Command::begin, 3, 60s, "Q40: нет ответа за 60 с, этап 1."},
        {Q40Command::data, 3, 20s, "Q40: нет ответа за 20 с, этап 2."},
        {Q40Command::finish, 3, 20s, "Q40: нет ответа за 20 с, этап 3."},
        {Q40Command::commit, 1, 20s, "Q40: нет ответа за 20 с, этап 4."},
        {Q40Command::abort, 1, 2s, "Q40: нет ответа за 2 с, этап 5."},
        {Q40Command::enterBootloader, 3, 20s, "Q40: нет ответа за 20 с, этап 6."},
        {Q40Command::returnToApplication, 3, 20s, "Q40: нет ответа за 20 с, этап 7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        sent.clear();
        Outcome outcome;
        // The argument 98 and payload {7, 8} only make the frame distinct; no expected chunk count
        // is given.
        client->_exchange(c.command, 98, {7, 8}, std::nullopt, into(outcome));
        for (int attempt = 1; attempt <= c.tries; ++attempt) {
            ASSERT_EQ(sent.size(), static_cast<size_t>(attempt));
            EXPECT_EQ(sent.back(), sent.front());
            // Just short of the limit nothing new is sent and no callback runs. The final 1 ms
            // either resends the same frame or, after the last try, ends with the time-out; for
            // status that is one frame and then the failure at 2 s.
            clock.advance(c.limit - 1ms);
            EXPECT_EQ(sent.size(), static_cast<size_t>(attempt));
            EXPECT_EQ(outcome.calls, 0);
            clock.advance(1ms);
        }
        EXPECT_EQ(sent.size(), static_cast<size_t>(c.tries));
        ASSERT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind(), FirmwareFailure::Kind::timeout);
        EXPECT_EQ(outcome.failure->message(), c.failure);
    }
}

TEST_F(Q40UpdateClientTest, OnlyTheFirstReplyOfThisRunAndCommandIsTaken) {
    Outcome outcome;
    // 49 is the expected accepted count, so a reply reporting a different chunk count does not
    // answer this exchange.
    client->_exchange(Q40Command::data, 0, {1}, 49, into(outcome));
    feed("0 20 1 2 0 " + std::to_string(client->runId()) + " 49 0 0");       // nine words
    feed("0 20 1 2 0 " + std::to_string(client->runId()) + " 49 0 0 0 7 8"); // eleven
    // runId % kQ40MaxRunId + 1 is always another id in range: the largest id wraps to 1 and every
    // other id becomes id + 1.
    answer(2, 0, 49, 0, 0, client->runId() % kQ40MaxRunId + 1);              // a stale client's
    answer(3, 0, 49);                                                        // another command
    answer(2, 0, 48);                                                        // another chunk
    EXPECT_EQ(outcome.calls, 0);
    // This is the first reply matching run, command and count, so it wins; the next one, with
    // pending 6, is ignored.
    answer(2, 0, 49, 5, 1);
    answer(2, 0, 49, 6, 1);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->pending, 5u);
    EXPECT_EQ(outcome.reply->applicationCrc, 77u);
    // 60 s is far past the data limit of 20 s, so a timer left running would have caused a resend
    // or a second call.
    clock.advance(60s);
    EXPECT_EQ(sent.size(), 1u) << "nothing more after the answer";
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(Q40UpdateClientTest, AnErrorStatusEndsTheExchangeWithoutRetrying) {
    struct Case {
        const char* name;
        Q40Command command;
        std::optional<uint32_t> accepted;
        uint32_t status, pending, backup;
        const char* failure; // none: a successful reply
    };
    // Status 8 with nothing pending and backup 0xFFFFFFFF counts as success, but only for the
    // status command; the same status to begin is an error.
    const std::vector<Case> cases = {
        {"status 8 of a bootloader without backup", Q40Command::status, {}, 8, 0, 0xFFFF'FFFF, nullptr},
        {"status 8, something pending", Q40Command::status, {}, 8, 1, 0xFFFF'FFFF, "Q40: ошибка 8, этап 0."},
        {"status 8, a backup state", Q40Command::status, {}, 8, 0, 1, "Q40: ошибка 8, этап 0."},
        {"status 8 to begin", Q40Command::begin, {}, 8, 0, 0xFFFF'FFFF, "Q40: ошибка 8, этап 1."},
        {"error 5 at begin", Q40Command::begin, {}, 5, 0, 0, "Q40: ошибка 5, этап 1."},
        // An error answers the chunk whatever count it reports.
        {"error 3 to a chunk", Q40Command::data, 49, 3, 0, 0, "Q40: ошибка 3, этап 2."},
        {"error 4294967295", Q40Command::finish, {}, 0xFFFF'FFFF, 0, 0, "Q40: ошибка 4294967295, этап 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        Outcome outcome;
        client->_exchange(c.command, 0, {}, c.accepted, into(outcome));
        // The reply reports accepted 0 even for the chunk case that expects 49, showing that an
        // error status matches whatever count it reports.
        answer(static_cast<uint32_t>(c.command), c.status, 0, c.pending, c.backup);
        ASSERT_EQ(outcome.calls, 1);
        if (c.failure) {
            ASSERT_TRUE(outcome.failure);
            EXPECT_EQ(outcome.failure->kind(), FirmwareFailure::Kind::state);
            EXPECT_EQ(outcome.failure->message(), c.failure);
        } else {
            EXPECT_TRUE(outcome.reply);
        }
        // 200 s is past every command's limit; a single sent frame shows there was no retry after
        // the error.
        clock.advance(200s);
        EXPECT_EQ(sent.size(), 1u);
    }
}

TEST_F(Q40UpdateClientTest, AFailedSendEndsTheExchangeAtOnce) {
    linkUp = false;
    Outcome outcome;
    client->_exchange(Q40Command::begin, 0, {}, std::nullopt, into(outcome));
    // The failed send's result is posted, not delivered inside _exchange, and it leaves no timer
    // for further tries.
    EXPECT_EQ(outcome.calls, 0) << "never inside the call";
    drainPostedEvents();
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind(), FirmwareFailure::Kind::state);
    EXPECT_EQ(outcome.failure->message(), "USB-соединение потеряно.");
    EXPECT_EQ(clock.pendingTimers(), 0) << "no further tries";
}

// A dropped link ends at once every exchange whose answer can no longer come.
// The platform leaves the bus by itself after a switch or the commit, possibly
// before its answer is read: those keep their time limits.
TEST_F(Q40UpdateClientTest, ADroppedLinkEndsTheExchangesThatCanNoLongerBeAnswered) {
    // The fourth argument of create registers a link-lost notice and returns a Subscription. The
    // test keeps the notice in dropLink and clears it when the Subscription's closure runs, which
    // shows whether the client unsubscribed.
    std::function<void()> dropLink;
    auto watched = Q40UpdateClient::create(
        messages, [](const std::vector<uint8_t>&) { return FirmwareOutcome(); }, clock,
        [&dropLink](std::function<void()> lost) {
            dropLink = std::move(lost);
            return state::Subscription([&dropLink] { dropLink = nullptr; });
        });
    const std::vector<std::pair<Q40Command, bool>> endsAtOnce = {
        {Q40Command::status, true},
        {Q40Command::begin, true},
        {Q40Command::data, true},
        {Q40Command::finish, true},
        {Q40Command::abort, true},
        {Q40Command::commit, false},
        {Q40Command::enterBootloader, false},
        {Q40Command::returnToApplication, false},
    };
    // All eight exchanges are open on one client at the same time, so one notice reaches each of
    // them.
    std::vector<Outcome> outcomes(endsAtOnce.size());
    for (size_t i = 0; i < endsAtOnce.size(); ++i)
        watched->_exchange(endsAtOnce[i].first, 0, {}, std::nullopt, into(outcomes[i]));
    ASSERT_TRUE(dropLink);
    dropLink();
    EXPECT_TRUE(std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.calls == 0; }))
        << "never inside the link's own notice";
    drainPostedEvents();
    for (size_t i = 0; i < endsAtOnce.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(endsAtOnce[i].first));
        if (!endsAtOnce[i].second) {
            EXPECT_EQ(outcomes[i].calls, 0);
            continue;
        }
        ASSERT_EQ(outcomes[i].calls, 1);
        ASSERT_TRUE(outcomes[i].failure);
        EXPECT_EQ(outcomes[i].failure->kind(), FirmwareFailure::Kind::state);
        EXPECT_EQ(outcomes[i].failure->message(), "USB-соединение потеряно.");
    }
    // The rest still wait: an answer still ends them.
    answer(static_cast<uint32_t>(Q40Command::commit), 0, 0, 0, 0, watched->runId());
    // Index 5 is commit in the table, one of the exchanges that kept waiting, so the reply still
    // ends it.
    EXPECT_EQ(outcomes[5].calls, 1);
    EXPECT_TRUE(outcomes[5].reply);
    watched.reset();
    EXPECT_FALSE(dropLink) << "the client stops watching when it goes";
}

TEST_F(Q40UpdateClientTest, AClientThatIsGoneDeliversNothing) {
    Outcome outcome;
    client->status(into(outcome));
    linkUp = false;
    client->returnToApplication(into(outcome));
    const uint32_t runId = client->runId();
    // The returnToApplication above failed to send and its failure is posted; destroying the
    // client before the drain inside answer must drop that result too, along with the reply and
    // the time-out.
    client.reset();
    answer(0, 0, 0, 0, 0, runId);
    clock.advance(60s);
    EXPECT_EQ(outcome.calls, 0);
}
