/*
 * Drives an OlderUploadSession directly, with a manual clock for its time limits and an Output
 * whose callbacks append each status, progress value, frame and unlock request to one ordered
 * event list. Platform answers are fed in as notice() codes and a link refusal as refused(), so
 * each test walks the phases by hand: unlock, preparation, data frames, check, then the countdown
 * to restart. The filters pick one kind of event out of that list, and expectLockedThen checks the
 * ending that failing paths share. The last two tests check the preparation frame's layout and the
 * unlock code rule without a session.
 */
#include "app/pages/top_bar/update/backend/older_upload_session.h"

#include "app/firmware/crc32.h"
#include "tests/app/pages/top_bar/update/older_update_files.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::olderUpdateFile;

namespace {

// One thing the session put out, in order.
struct Sent {
    std::vector<uint8_t> frame;
};
// The session's request for the unlock; this event carries no code, so the code never enters the
// event list.
struct Unlock {};
using Event = std::variant<UpdateStatus, double, Sent, Unlock>;

// Frames are raw bytes; viewing them as text lets commands such as "0 4" and prefixes such as "0 7
// " be compared directly.
std::string textOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Public: the tables of cases drive it from outside.
class OlderUploadSessionTest : public ::testing::Test {
public:
    // Keeps a copy of the file for comparisons, then builds the session with recording callbacks
    // and starts it; start alone already reports a status and asks for the unlock. Earlier events
    // are not cleared here, so the case loops clear them first.
    void begin(std::vector<uint8_t> f) {
        file = f;
        session = std::make_unique<OlderUploadSession>(
            std::move(f), clock,
            OlderUploadSession::Output{
                .status = [this](UpdateStatus s) { events.emplace_back(s); },
                .progress = [this](double p) { events.emplace_back(p); },
                .frame = [this](std::vector<uint8_t> b) { events.emplace_back(Sent{std::move(b)}); },
                .unlock = [this] { events.emplace_back(Unlock{}); },
            });
        session->start();
    }

    std::vector<UpdateStatus> statuses() const {
        std::vector<UpdateStatus> found;
        for (const Event& e : events)
            if (const auto* s = std::get_if<UpdateStatus>(&e))
                found.push_back(*s);
        return found;
    }
    std::vector<std::vector<uint8_t>> frames() const {
        std::vector<std::vector<uint8_t>> found;
        for (const Event& e : events)
            if (const auto* s = std::get_if<Sent>(&e))
                found.push_back(s->frame);
        return found;
    }
    // Data frames are those whose text starts with "0 7 "; the preparation frame and single
    // commands are left out.
    std::vector<std::vector<uint8_t>> dataFrames() const {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& f : frames())
            if (textOf(f).starts_with("0 7 "))
                found.push_back(f);
        return found;
    }
    std::vector<double> progress() const {
        std::vector<double> found;
        for (const Event& e : events)
            if (const auto* p = std::get_if<double>(&e))
                found.push_back(*p);
        return found;
    }
    // The last two events: the lock command, then the status.
    void expectLockedThen(UpdateStatus status) {
        ASSERT_GE(events.size(), 2u);
        const auto* lock = std::get_if<Sent>(&events[events.size() - 2]);
        ASSERT_TRUE(lock) << "the update system is locked before the end is reported";
        EXPECT_EQ(textOf(lock->frame), "0 4");
        EXPECT_EQ(std::get<UpdateStatus>(events.back()), status);
        EXPECT_TRUE(session->ended());
    }
    // Unlocked and prepared: the transfer has begun with the first frame.
    void toTransfer(size_t binLength) {
        begin(olderUpdateFile(binLength));
        session->notice(9);
        session->notice(0);
    }
    // Acknowledges every frame until the check is asked for.
    void acknowledgeAll() {
        // frames() must not be empty here, which holds once the preparation is answered; the guard
        // bounds the loop if the check is never sent.
        for (int guard = 0; guard < 100000 && textOf(frames().back()) != "0 10"; ++guard)
            session->notice(16);
    }

    // Shared by the session and the tests; advancing it fires the session's time limits and
    // countdown before advance() returns.
    clock::ManualClock clock;
    std::vector<uint8_t> file;
    std::unique_ptr<OlderUploadSession> session;
    std::vector<Event> events;
};

} // namespace

TEST_F(OlderUploadSessionTest, AWholeUploadUnlocksPreparesStreamsChecksAndRestartsAfterTheCountdown) {
    begin(olderUpdateFile(256)); // 512 bytes: a body of one block
    // Starting gives exactly two events: the appUnlock status, then the unlock request.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<UpdateStatus>(events[0]), UpdateStatus::appUnlock);
    EXPECT_TRUE(std::holds_alternative<Unlock>(events[1]));

    // Accepting the unlock sends the 64-byte preparation frame: "0 8 ", then the BIN length, the
    // body length and the body CRC, little-endian at offsets 4, 8 and 12.
    session->notice(9);
    EXPECT_EQ(statuses().back(), UpdateStatus::appPreparation);
    const std::vector<uint8_t> preparation = frames().back();
    ASSERT_EQ(preparation.size(), 64u);
    EXPECT_EQ(textOf({preparation.begin(), preparation.begin() + 4}), "0 8 ");
    EXPECT_EQ(qFromLittleEndian<uint32_t>(preparation.data() + 4), 256u);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(preparation.data() + 8), 256u);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(preparation.data() + 12), crc32Ieee(std::span(file).subspan(256)));

    session->notice(0);
    EXPECT_EQ(statuses().back(), UpdateStatus::appUpload);
    acknowledgeAll();
    // Four full frames (232 bytes) and one with the last 24.
    const auto data = dataFrames();
    // 256 body bytes at 58 per frame: 4 × 58 = 232, so the fifth frame carries 24; each frame's
    // data starts after the 4-byte "0 7 " prefix.
    ASSERT_EQ(data.size(), 5u);
    for (size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(data[i].size(), 64u);
        const size_t count = i < 4 ? 58 : 24;
        EXPECT_TRUE(std::equal(data[i].begin() + 4, data[i].begin() + 4 + static_cast<long>(count),
                               file.begin() + 256 + static_cast<long>(i * 58)));
    }
    EXPECT_TRUE(std::equal(data[4].begin() + 28, data[4].end(), data[3].begin() + 28))
        << "the bytes behind the last frame's data stay from the frame before";
    // One progress value per acknowledged full frame, stepping by 58 of the file's 512 bytes; the
    // short frame adds none because the check goes out without waiting for its acknowledgement.
    EXPECT_EQ(progress(), (std::vector<double>{313.0 / 512, 371.0 / 512, 429.0 / 512, 487.0 / 512}));
    EXPECT_EQ(statuses().back(), UpdateStatus::appCheck);

    session->notice(16); // the short frame's acknowledgement changes nothing
    session->notice(1);
    // The countdown's first value comes ahead of the status that shows it.
    ASSERT_GE(events.size(), 2u);
    const auto* first = std::get_if<double>(&events[events.size() - 2]);
    ASSERT_TRUE(first) << "the countdown's own first value before appDone";
    EXPECT_EQ(*first, 0.0);
    EXPECT_EQ(std::get<UpdateStatus>(events.back()), UpdateStatus::appDone);
    // Clearing here leaves only the countdown's events: ten values in ten seconds, 0.0 first
    // again, and no frame before the eleventh second.
    events.clear();
    clock.advance(10s);
    EXPECT_EQ(progress(), (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}));
    EXPECT_TRUE(frames().empty());
    // The eleventh second sends the restart "0 9", reports uploadSucces, gives 1.0 and leaves no
    // timer pending.
    clock.advance(1s);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(textOf(frames().front()), "0 9");
    EXPECT_EQ(statuses(), std::vector<UpdateStatus>{UpdateStatus::uploadSucces});
    EXPECT_EQ(progress().back(), 1.0);
    EXPECT_TRUE(session->ended());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(OlderUploadSessionTest, ABodyOfWholeFramesHasNoShortFrameAndIsCheckedAfterTheLastAcknowledgement) {
    // 7,424 body bytes = 128 × 58; the BIN fills 29 blocks of 256.
    toTransfer(7424);
    // toTransfer already sent the first frame, so 127 acknowledgements bring out all 128; only the
    // 128th acknowledgement sends the check, and no further data frame follows.
    for (int i = 0; i < 127; ++i)
        session->notice(16);
    EXPECT_EQ(dataFrames().size(), 128u);
    EXPECT_NE(textOf(frames().back()), "0 10") << "the last frame waits for its acknowledgement";
    session->notice(16);
    EXPECT_EQ(dataFrames().size(), 128u);
    EXPECT_EQ(textOf(frames().back()), "0 10");
}

TEST_F(OlderUploadSessionTest, RefusalsSilenceAndDeliveryFailuresEndWithTheirStatusAfterLockingAgain) {
    struct Case {
        const char* name;
        std::function<void(OlderUploadSessionTest&)> drive;
        UpdateStatus status;
    };
    // Accepts the unlock, leaving the session waiting on the preparation's answer.
    const auto afterUnlock = [](OlderUploadSessionTest& t) { t.session->notice(9); };
    // The time limits shown here are 3 s for the unlock, 30 s for the preparation, 1 s for an
    // acknowledgement and 10 s for the check.
    const std::vector<Case> cases = {
        {"unlock refused", [](auto& t) { t.session->notice(10); }, UpdateStatus::updateSystemBlocked},
        {"unlock unanswered", [](auto& t) { t.clock.advance(3s); }, UpdateStatus::notReadyForUpdate},
        {"preparation blocked",
         [&](auto& t) {
             afterUnlock(t);
             t.session->notice(15);
         },
         UpdateStatus::systemCommandsAreBlocked},
        {"preparation failed",
         [&](auto& t) {
             afterUnlock(t);
             t.session->notice(19);
         },
         UpdateStatus::errorWhilePreparingUpdate},
        {"preparation unanswered",
         [&](auto& t) {
             afterUnlock(t);
             t.clock.advance(30s);
         },
         UpdateStatus::errorWhilePreparingUpdate},
        {"acknowledgement lost",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.session->notice(16);
             t.clock.advance(999ms);
             EXPECT_FALSE(t.session->ended()) << "a second has not passed";
             t.clock.advance(1ms);
         },
         UpdateStatus::errorDelivery},
        {"delivery failed",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.session->notice(20);
         },
         UpdateStatus::errorDelivery},
        {"check failed: damaged",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.acknowledgeAll();
             t.session->notice(2);
         },
         UpdateStatus::uploadError},
        {"check failed",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.acknowledgeAll();
             t.session->notice(3);
         },
         UpdateStatus::uploadError},
        {"check unanswered",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.acknowledgeAll();
             t.clock.advance(10s);
         },
         UpdateStatus::uploadError},
        // The link did not send what the wait is for: it ends at once.
        {"unlock not sent", [](auto& t) { t.session->refused(); }, UpdateStatus::notReadyForUpdate},
        {"preparation not sent",
         [&](auto& t) {
             afterUnlock(t);
             t.session->refused();
         },
         UpdateStatus::errorWhilePreparingUpdate},
        {"data frame not sent",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.session->notice(16);
             t.session->refused();
         },
         UpdateStatus::errorDelivery},
        {"check not sent",
         [](auto& t) {
             t.session->notice(9);
             t.session->notice(0);
             t.acknowledgeAll();
             t.session->refused();
         },
         UpdateStatus::uploadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Each case starts a fresh session on a 1000-byte BIN and drops the previous one.
        begin(olderUpdateFile(1000));
        c.drive(*this);
        expectLockedThen(c.status);
        EXPECT_EQ(clock.pendingTimers(), 0) << "no time limit outlives the upload";
        // After the end, further answers, a refusal and a minute of time must add no event.
        const size_t count = events.size();
        session->notice(9);
        session->notice(16);
        session->refused();
        clock.advance(60s);
        EXPECT_EQ(events.size(), count) << "an ended upload does nothing more";
    }
}

TEST_F(OlderUploadSessionTest, ACancelLocksTheUpdateSystemInEveryPhase) {
    // 0 steps cancels while the unlock waits, 1 while the preparation waits, 2 during the
    // transfer; a notice of 8 cancels in each.
    for (int acceptedSteps = 0; acceptedSteps <= 2; ++acceptedSteps) {
        SCOPED_TRACE(acceptedSteps);
        events.clear();
        begin(olderUpdateFile(1000));
        if (acceptedSteps >= 1)
            session->notice(9);
        if (acceptedSteps >= 2)
            session->notice(0);
        session->notice(8);
        expectLockedThen(UpdateStatus::cancel);
    }
}

TEST_F(OlderUploadSessionTest, AFileWhoseHeaderCannotBeReadIsCancelledBeforeAnythingIsSent) {
    const std::vector<uint8_t> good = olderUpdateFile(300);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case spoils one part of a good file with a 300-byte BIN; cancel must then be the only
    // event, before any unlock request or frame.
    const std::vector<Case> cases = {
        {"no body", [](auto& f) { f.resize(256); }},
        {"ten parts",
         [](auto& f) {
             f[210] = ' ';
             f[245] = ' ';
         }},
        {"a length that is not decimal", [](auto& f) { f[131] = 'x'; }},
        {"not UTF-8", [](auto& f) { f[45] = 0xC3; }},
        {"a first sector beyond a byte", [](auto& f) { std::copy_n("*300", 4, f.begin() + 190); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> spoiled = good;
        c.spoil(spoiled);
        events.clear();
        begin(spoiled);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(std::get<UpdateStatus>(events.front()), UpdateStatus::cancel);
    }
}

TEST(OlderUpdateProtocolTest, ThePreparationFrameCarriesTheHeadersFiguresLittleEndian) {
    const std::vector<uint8_t> file = olderUpdateFile(1000);
    const auto header = readOlderUpdateHeader(file);
    ASSERT_TRUE(header);
    // 1000 is 0x03E8 and 1024 is 0x0400, each written low byte first after "0 8 ", followed by the
    // CRC 0xA1B2C3D4 as D4 C3 B2 A1.
    const std::vector<uint8_t> frame = olderPreparationFrame(*header, 1024, 0xA1B2C3D4);
    const std::vector<uint8_t> expected = {'0',  ' ',  '8',  ' ',  0xE8, 0x03, 0x00, 0x00,
                                           0x00, 0x04, 0x00, 0x00, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame.begin()));
    EXPECT_EQ(qFromLittleEndian<uint32_t>(frame.data() + 16), header->binCrc);
    // Bytes 20 to 23 hold the address 0x08008000 little-endian, followed by the first sector 2 and
    // the sector count 1; every byte after them is zero.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 20, frame.begin() + 26),
              (std::vector<uint8_t>{0x00, 0x80, 0x00, 0x08, 0x02, 0x01}));
    EXPECT_TRUE(std::all_of(frame.begin() + 26, frame.end(), [](uint8_t b) { return b == 0; }));
}

TEST(OlderUpdateProtocolTest, TheUnlockCodeIsSixDecimalDigitsOrNothing) {
    MemoryPreferencesStore store;
    // With no entry stored, the default code is used.
    EXPECT_EQ(readUnlockCode(store), std::string(kDefaultUnlockCode));
    // Anything but exactly six decimal digits gives no code: too short, too long, a letter, a
    // space, a sign, a hex prefix, or empty.
    for (const char* refused : {"12345", "1234567", "12345a", " 123456", "-12345", "0x1234", ""}) {
        SCOPED_TRACE(refused);
        store.setString(kUnlockCodeEntry, refused);
        EXPECT_EQ(readUnlockCode(store), std::nullopt);
    }
    // Leading zeros are kept, so the code is handled as text, not as a number.
    store.setString(kUnlockCodeEntry, "000042");
    EXPECT_EQ(readUnlockCode(store), "000042");
}
