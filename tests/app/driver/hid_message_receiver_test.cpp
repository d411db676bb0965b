/*
 * Checks how the HID receiver turns input reports into messages and how output reports are built.
 * Each input report carries an id byte, a packet type, a length byte and then the payload. The
 * receiver hands back a message only on the report that completes one, and drops a partial message
 * on any report that does not fit it. `play` drives a fresh receiver through a list of steps on a
 * clock that the steps move, so the timing rules are checked without real waiting. The last test
 * checks `hidOutputReport` and `writeHidOutputReport` on whole, short and overlong payloads.
 */
#include "app/driver/hid_message_receiver.h"
#include "app/driver/hid_report.h"
#include "sim/input_framing.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// Builds a full-size report. The length byte keeps the asked value even where the loop stops at
// the report's end, so a length larger than the report's room is claimed but not filled. The cast
// keeps only the low byte of a length above 255, and the bytes after the payload stay zero.
std::vector<uint8_t> packet(uint8_t type, size_t length, uint8_t fill = 'a', uint8_t id = kHidInputReportId) {
    std::vector<uint8_t> report(kHidReportSize, 0);
    report[0] = id;
    report[1] = type;
    report[2] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length && i + 3 < report.size(); ++i)
        report[3 + i] = fill;
    return report;
}

// A receiver on a clock the test moves.
struct ManualClock {
    // Starts at zero; only the steps' `after` values move it.
    std::chrono::microseconds now{0};
    // The lambda holds `this` and reads `now` at every call, so moving `now` moves the receiver's
    // time. A copy of a ManualClock would keep a receiver whose clock still reads the original.
    HidMessageReceiver receiver{[this] { return now; }};
};

struct Step {
    // A step with no `after` happens at the same instant as the one before it, and a step with no
    // `delivered` must yield nothing.
    Step(std::vector<uint8_t> r, std::chrono::microseconds a = {}, std::optional<size_t> d = {})
        : report(std::move(r)), after(a), delivered(d) {}
    std::vector<uint8_t> report;
    std::chrono::microseconds after; // time since the previous step
    std::optional<size_t> delivered; // length of the message it completes
};

// Each case gets its own receiver and clock, so a partial message left by one case cannot complete
// in the next. Time accumulates: a step 1999 ms after one at 1999 ms stands at 3998 ms.
void play(const char* what, const std::vector<Step>& steps) {
    ManualClock clock;
    for (size_t i = 0; i < steps.size(); ++i) {
        clock.now += steps[i].after;
        auto message = clock.receiver.receive(steps[i].report);
        // An ASSERT here returns from `play` only, so it ends this case while the remaining cases
        // still run; the step index in the message shows where it went wrong.
        ASSERT_EQ(message.has_value(), steps[i].delivered.has_value()) << what << ", step " << i;
        if (message) {
            EXPECT_EQ(message->size(), *steps[i].delivered) << what << ", step " << i;
        }
    }
}

} // namespace

// The expected lengths are sums of payloads: 62 + 62 + 40 = 164, and 62 + 1 = 63. Four packets of
// 62 plus one of 7 make 255, while a fifth full packet would reach 310, past the limit, so that
// message is dropped and the last packet after it finds nothing to complete. The pause rule
// applies to each gap: two gaps of 1999 ms still deliver 62 + 62 + 10 = 134, but one gap of
// exactly 2 s drops the message. Each malformed report in the lower cases also drops the partial
// message, which is why the trailing last packet delivers nothing.
TEST(HidMessageReceiver, ReassemblesAndDropsWhatDoesNotFit) {
    const auto whole = kHidPacketWhole, first = kHidPacketFirst, middle = kHidPacketMiddle,
               last = kHidPacketLast;
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Three header bytes and nine payload bytes remain, one byte short of the length the header
    // states.
    std::vector<uint8_t> shortReport = packet(whole, 10);
    shortReport.resize(12); // holds 9 of the 10 payload bytes
    const std::vector<Case> cases = {
        {"whole packet of 62 at once", {{packet(whole, 62), 0us, 62}}},
        {"whole packet of 1", {{packet(whole, 1), 0us, 1}}},
        {"three packets make 164 bytes",
         {{packet(first, 62)}, {packet(middle, 62)}, {packet(last, 40), 0us, 164}}},
        {"first and last only", {{packet(first, 62)}, {packet(last, 1), 0us, 63}}},
        {"255 bytes exactly",
         {{packet(first, 62)},
          {packet(middle, 62)},
          {packet(middle, 62)},
          {packet(middle, 62)},
          {packet(last, 7), 0us, 255}}},
        {"a fifth packet beyond 255 drops the message",
         {{packet(first, 62)},
          {packet(middle, 62)},
          {packet(middle, 62)},
          {packet(middle, 62)},
          {packet(middle, 62)},
          {packet(last, 1)}}},
        {"a pause of 2.5 s makes the middle packet an orphan",
         {{packet(first, 62)}, {packet(middle, 62), 2500ms}, {packet(last, 10)}}},
        {"a pause just under 2 s is fine",
         {{packet(first, 62)}, {packet(middle, 62), 1999ms}, {packet(last, 10), 1999ms, 134}}},
        {"a pause of exactly 2 s is too long", {{packet(first, 62)}, {packet(last, 10), 2s}}},
        {"orphan last packet", {{packet(last, 10)}}},
        {"orphan middle packet", {{packet(middle, 10)}}},
        {"a new first packet starts afresh",
         {{packet(first, 62)}, {packet(middle, 62)}, {packet(first, 62)}, {packet(last, 2), 0us, 64}}},
        {"a whole packet inside a message drops the message",
         {{packet(first, 62)}, {packet(whole, 5), 0us, 5}, {packet(last, 2)}}},
        {"output report id",
         {{packet(first, 62)}, {packet(whole, 5, 'a', kHidOutputReportId)}, {packet(last, 2)}}},
        {"length 0", {{packet(first, 62)}, {packet(whole, 0)}, {packet(last, 2)}}},
        {"length 63", {{packet(first, 62)}, {packet(whole, 63)}, {packet(last, 2)}}},
        {"shorter than its length", {{packet(first, 62)}, {shortReport}, {packet(last, 2)}}},
        {"shorter than a header",
         {{packet(first, 62)}, {std::vector<uint8_t>{kHidInputReportId, whole}}, {packet(last, 2)}}},
        {"unknown packet type", {{packet(first, 62)}, {packet('-', 5)}, {packet(last, 2)}}},
        {"a report of exactly its length",
         {{std::vector<uint8_t>{kHidInputReportId, whole, 2, 'o', 'k'}, 0us, 2}}},
    };
    for (const Case& c : cases)
        play(c.what, c.steps);
}

// The length byte of 3 bounds the message; the 'x' and 'y' after it belong to the report, not to
// the payload.
TEST(HidMessageReceiver, KeepsPayloadBytesAndIgnoresTheRestOfTheReport) {
    HidMessageReceiver receiver;
    std::vector<uint8_t> report = {kHidInputReportId, kHidPacketWhole, 3, '0', ' ', '3', 'x', 'y'};
    auto message = receiver.receive(report);
    ASSERT_TRUE(message);
    EXPECT_EQ(std::vector<uint8_t>(message->begin(), message->end()), (std::vector<uint8_t>{'0', ' ', '3'}));
}

// One receiver serves every length, so each message must leave no partial state behind for the
// next one.
TEST(HidMessageReceiver, FramedMessagesOfEveryLengthComeBackWhole) {
    HidMessageReceiver receiver;
    for (size_t length : {1u, 61u, 62u, 63u, 124u, 125u, 186u, 200u, 255u}) {
        std::vector<uint8_t> message(length);
        for (size_t i = 0; i < length; ++i)
            message[i] = static_cast<uint8_t>(i * 7 + 1);
        std::vector<HidReport> reports = sim::frameInputReports(message);
        // The expected count is the length divided by the payload room, rounded up. With the 62
        // bytes a packet holds in the cases above, 63 bytes need (63 + 61) / 62 = 2 reports.
        EXPECT_EQ(reports.size(), (length + kHidMaxPayload - 1) / kHidMaxPayload) << length;
        std::optional<std::vector<uint8_t>> out;
        for (size_t i = 0; i < reports.size(); ++i) {
            auto message = receiver.receive(reports[i]);
            // Only the last report of a framing may yield the message.
            EXPECT_EQ(message.has_value(), i + 1 == reports.size()) << length;
            if (message)
                out.emplace(message->begin(), message->end());
        }
        EXPECT_EQ(out, message) << length;
    }
    // 256 bytes is one past the 255-byte limit, so none of its reports may complete a message.
    std::vector<uint8_t> oversized(256, 'x');
    for (const HidReport& report : sim::frameInputReports(oversized))
        EXPECT_FALSE(receiver.receive(report));
}

TEST(HidOutputReport, CarriesUpTo64BytesAndRefusesLonger) {
    // A 64-character payload fills the report from index 1 through index 64, after the id byte.
    auto exact = hidOutputReport(std::string(64, 'z'));
    ASSERT_TRUE(exact);
    EXPECT_EQ((*exact)[0], kHidOutputReportId);
    EXPECT_EQ((*exact)[64], 'z');

    auto text = hidOutputReport("0 3");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::vector<uint8_t>(text->begin(), text->begin() + 5),
              (std::vector<uint8_t>{kHidOutputReportId, '0', ' ', '3', 0}));
    // The text takes indices 1 to 3, and everything from index 4 to the end is zero.
    EXPECT_TRUE(std::all_of(text->begin() + 4, text->end(), [](uint8_t b) { return b == 0; }));

    // Too long: refused rather than written blank.
    EXPECT_FALSE(hidOutputReport(std::string(65, 'z')));
    // Raw bytes pass through unchanged, a zero byte included: 0xFF is the second payload byte, so
    // it sits at index 2.
    std::vector<uint8_t> bytes = {0x00, 0xFF, 0x10};
    EXPECT_EQ((*hidOutputReport(bytes))[2], 0xFF);

    // Written over a report in use (the writer's ring reuses its slots),
    // nothing of the longer message before it is left behind; one that does
    // not fit leaves the report as it was.
    HidReport reused = *exact;
    // `reused` starts as the full 64-byte report. Afterwards it equals a fresh report of the three
    // bytes, so its old tail has been zeroed.
    ASSERT_TRUE(writeHidOutputReport(bytes, reused));
    EXPECT_EQ(reused, *hidOutputReport(bytes));
    const std::string tooLong(65, 'y');
    // The span is 65 bytes, one past the room, and leaves the report untouched.
    EXPECT_FALSE(
        writeHidOutputReport(std::span(reinterpret_cast<const uint8_t*>(tooLong.data()), 65), reused));
    EXPECT_EQ(reused, *hidOutputReport(bytes));
}
