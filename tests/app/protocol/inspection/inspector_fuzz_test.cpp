/*
 * Property tests feed inspectPacket random, shaped, truncated and bit-flipped messages, and feed
 * PacketReader random call sequences. They check rules every description must keep, not exact
 * texts. A MessageMaker seeded from a fixed constant makes each run repeat. expectSound holds the
 * shared rules: title and summary are non-empty, and notes are empty exactly when status is
 * decoded. Every text must be valid UTF-8, the title must be the unknown one when the first field
 * is not "Раздел", and a second call must give equal fields and notes.
 */
#include "app/protocol/inspection/packet_inspector.h"
#include "app/protocol/inspection/packet_reader.h"

#include "tests/app/protocol/inspection/fuzz_messages.h"
#include "tests/app/protocol/inspection/inspection_cases.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// Each test adds its own offset (0, 1 or 2) to this seed, so the tests draw different streams but
// each repeats from run to run.
constexpr unsigned kSeed = 0x5EED1234;
constexpr int kRandomMessages = 2500;
constexpr int kShapedMessages = 2500;
constexpr int kReaderRuns = 1500;

// Qt replaces malformed UTF-8 sequences when decoding, so re-encoding gives back the same bytes
// only when the input was well-formed.
bool isUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8() ==
           QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What holds for every description, whatever the input.
void expectSound(const std::string& bytes, bool sent) {
    const PacketSnapshot snapshot = sent ? sentPacket(bytes) : receivedPacket(bytes);
    const PacketDescription d = inspectPacket(snapshot);
    // Called only inside failure messages. It always renders the input through receivedPacket's
    // text(), so the direction is shown by the suffix alone.
    const auto where = [&] {
        return "input " + receivedPacket(bytes).text() + (sent ? " (sent)" : " (received)");
    };
    ASSERT_FALSE(d.title.empty()) << where();
    ASSERT_FALSE(d.summary.empty()) << where();
    // Status decoded and an empty notes list must go together, in both directions.
    ASSERT_EQ(d.status == PacketDecodeStatus::decoded, d.notes.empty()) << where();
    ASSERT_TRUE(isUtf8(d.title) && isUtf8(d.summary)) << where();
    for (const auto& note : d.notes)
        ASSERT_TRUE(isUtf8(note)) << where();
    for (const auto& f : d.fields)
        ASSERT_TRUE(isUtf8(f.name) && isUtf8(f.value) && isUtf8(f.meaning)) << where();
    // A description that does not start with the "Раздел" field counts as an unparsed header and
    // must carry the unknown title.
    if (d.fields.empty() || d.fields[0].name != "Раздел") {
        ASSERT_EQ(d.title, "Неизвестное сообщение") << where();
    }
    // A pure computation: the same input gives the same description.
    const PacketDescription again = inspectPacket(snapshot);
    ASSERT_EQ(again.fields, d.fields) << where();
    ASSERT_EQ(again.notes, d.notes) << where();
}

} // namespace

TEST(InspectorFuzz, AnyBytesGiveADescription) {
    MessageMaker maker(kSeed);
    for (int i = 0; i < kRandomMessages; ++i) {
        // Even iterations are sent and odd ones received, so both directions see random bytes.
        const std::string bytes = maker.randomBytes(96);
        expectSound(bytes, i % 2 == 0);
    }
    for (int i = 0; i < kShapedMessages; ++i) {
        const std::string bytes = maker.shaped();
        // For shaped messages the direction is drawn from the same maker stream.
        expectSound(bytes, maker.below(2) == 0);
    }
}

TEST(InspectorFuzz, TruncatedAndFlippedPayloads) {
    MessageMaker maker(kSeed + 1);
    for (const auto& sample : samples()) {
        // Every prefix is tried, from the empty string to the whole sample.
        for (size_t length = 0; length <= sample.size(); ++length) {
            std::string cut = sample.substr(0, length);
            expectSound(cut, false);
            expectSound(cut, true);
            if (!cut.empty()) {
                // Picks one byte of the prefix and flips a single bit; 1 << below(8) selects one
                // of the eight bit masks.
                cut[static_cast<size_t>(maker.below(static_cast<int>(cut.size())))] ^=
                    static_cast<char>(1 << maker.below(8));
                expectSound(cut, false);
            }
        }
    }
}

// The reader's operations in any order, with any lengths, over any bytes.
TEST(InspectorFuzz, ReaderOperationsInAnyOrder) {
    MessageMaker maker(kSeed + 2);
    // Negative, zero and extreme lengths, including INT64_MIN and INT64_MAX, test the reader's
    // bounds checks for overflow and sign.
    const std::vector<int64_t> lengths = {-1, 0, 1, 2, 7, 64, 255, INT64_MAX, INT64_MIN};
    for (int run = 0; run < kReaderRuns; ++run) {
        const std::string bytes = run % 2 ? maker.randomBytes(64) : maker.shaped();
        // run % 3 is non-zero in two runs of three, so most runs read a received snapshot.
        PacketReader reader(run % 3 ? receivedPacket(bytes) : sentPacket(bytes));
        // Half the time a length comes from the list above. Otherwise it is drawn against
        // remaining() + 2, so lengths at and just past the end come up.
        const auto length = [&] {
            return maker.below(2)
                       ? lengths[static_cast<size_t>(maker.below(static_cast<int>(lengths.size())))]
                       : static_cast<int64_t>(maker.below(static_cast<int>(reader.remaining()) + 2));
        };
        const int operations = maker.below(12);
        for (int i = 0; i < operations; ++i) {
            switch (maker.below(10)) {
            case 0:
                reader.header();
                break;
            case 1:
                reader.integer("Ц", maker.below(2) ? std::optional<int64_t>(-5) : std::nullopt,
                               maker.below(2) ? std::optional<int64_t>(5) : std::nullopt);
                break;
            case 2:
                reader.number("Ч", 0.0, 100.0, "ед.");
                break;
            case 3:
                reader.bytes(length(), "Б");
                break;
            case 4:
                reader.text(length(), "Т",
                            maker.below(2) ? std::optional<int64_t>(maker.below(10)) : std::nullopt);
                break;
            case 5:
                reader.separator();
                break;
            case 6:
                reader.rest("О");
                break;
            case 7:
                reader.token("С", maker.below(2) == 0);
                break;
            case 8:
                reader.unknown();
                break;
            default:
                reader.finish();
                break;
            }
            // Whatever the operation and length, the position must never pass the end of the
            // bytes.
            ASSERT_LE(reader.offset(), bytes.size());
        }
        const PacketDescription d = reader.result();
        // The decoded/no-notes rule also holds for a reader left after any call sequence.
        ASSERT_EQ(d.status == PacketDecodeStatus::decoded, d.notes.empty());
    }
}
