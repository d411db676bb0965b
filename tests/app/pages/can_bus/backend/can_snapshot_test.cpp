/*
 * Tests the JSON snapshot that saves and loads CAN frame lists: the exact written layout, frame
 * and byte limits, which decode rule fails first, accepted date forms, and round trips. Helpers
 * build frames from microsecond times and hand-made files from default members with some replaced
 * or removed. The seeded tests write random frames, including extreme ids, counts, periods and the
 * first and last writable instants, and require that reading back gives the same frames or the
 * same text.
 */
#include "app/pages/can_bus/backend/can_snapshot.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <set>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

CanTimePoint at(int64_t micros) {
    return CanTimePoint{CanMicroseconds{micros}};
}

// 2024-03-05T11:07:09.250017Z
constexpr int64_t kMarch5 = 1709636829250017;

CanFrame frame(CanIdType type, uint32_t id, std::vector<uint8_t> data, int64_t count = 0,
               int64_t periodUs = 0, int64_t received = kMarch5) {
    // The DLC comes from the data length, so callers that want bytes past the DLC set dlc
    // afterwards.
    const int dlc = static_cast<int>(data.size());
    return CanFrame{type, id, dlc, CanMicroseconds{periodUs}, count, std::move(data), at(received)};
}

// A file of one frame whose members are the given JSON texts in place of the
// defaults.
std::string fileWith(const std::map<std::string, std::string>& changes, int frames = 1,
                     const std::string& createdAt = R"("2024-03-05T11:07:09.250Z")") {
    // std::map keeps members sorted by key, so the object is written count first and type last,
    // away from the written layout's order.
    std::map<std::string, std::string> members = {{"id", R"("0x100")"},
                                                  {"type", R"("standard")"},
                                                  {"dlc", "1"},
                                                  {"data", "[7]"},
                                                  {"count", "1"},
                                                  {"periodUs", "0"},
                                                  {"receivedAt", R"("2024-03-05T11:07:09Z")"}};
    for (const auto& [key, value] : changes)
        members[key] = value;
    std::string object = "{";
    for (const auto& [key, value] : members)
        if (value != "absent")
            object += (object.size() > 1 ? "," : "") + ("\"" + key + "\":" + value);
    object += "}";
    std::string list;
    // Every frame is the same object, so more than one frame repeats an id.
    for (int i = 0; i < frames; ++i)
        list += (i ? "," : "") + object;
    return R"({"format":"zelvo.can.snapshot","version":1,"createdAt":)" + createdAt + R"(,"frames":[)" +
           list + "]}";
}

std::string decodeError(const std::string& text) {
    try {
        // Only format errors are caught; any other exception leaves the test.
        CanSnapshot::decode(text);
    } catch (const CanSnapshotFormatError& e) {
        return e.what();
    }
    return "decoded";
}

} // namespace

TEST(CanSnapshotTest, EncodeWritesTheExactLayout) {
    // createdAt and the second frame's time are 17 µs before kMarch5, a whole millisecond, so they
    // are written with three fraction digits; the first frame keeps six.
    const CanSnapshot snapshot({frame(CanIdType::extended, 0x18, {0x0A, 0xFF}, 0, 1500),
                                frame(CanIdType::standard, 0x18, {}, 4, 0, kMarch5 - 17)},
                               at(kMarch5 - 17));
    // count is written one higher than stored: 0 becomes 1 and 4 becomes 5.
    EXPECT_EQ(snapshot.encode(), R"({
  "format": "zelvo.can.snapshot",
  "version": 1,
  "createdAt": "2024-03-05T11:07:09.250Z",
  "frames": [
    {
      "id": "0x00000018",
      "type": "extended",
      "dlc": 2,
      "data": [
        10,
        255
      ],
      "count": 1,
      "periodUs": 1500,
      "receivedAt": "2024-03-05T11:07:09.250017Z"
    },
    {
      "id": "0x018",
      "type": "standard",
      "dlc": 0,
      "data": [],
      "count": 5,
      "periodUs": 0,
      "receivedAt": "2024-03-05T11:07:09.250Z"
    }
  ]
})");
    EXPECT_EQ(CanSnapshot({}, at(0)).encode().find(R"("frames": [])") != std::string::npos, true);

    // A DLC of 1 over three bytes writes only the first byte.
    CanFrame longer = frame(CanIdType::standard, 1, {1, 2, 3});
    longer.dlc = 1;
    EXPECT_NE(CanSnapshot({longer}).encode().find("\"data\": [\n        1\n      ]"), std::string::npos);
}

TEST(CanSnapshotTest, FrameAndSizeLimits) {
    std::vector<CanFrame> frames;
    // kCanSnapshotMaxFrames full 8-byte extended frames still encode and decode; one more makes
    // encode throw.
    for (uint32_t i = 0; i < kCanSnapshotMaxFrames; ++i)
        frames.push_back(frame(CanIdType::extended, i, {1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string full = CanSnapshot(frames).encode();
    EXPECT_EQ(CanSnapshot::decode(full).frames().size(), kCanSnapshotMaxFrames);
    frames.push_back(frame(CanIdType::extended, 5000, {}));
    try {
        CanSnapshot(frames).encode();
        ADD_FAILURE() << "4097 frames were written";
    } catch (const CanSnapshotFormatError& e) {
        EXPECT_STREQ(e.what(), "В списке больше 4096 кадров");
    }

    // Padding after the JSON makes a file of exactly the limit; one more byte fails.
    const std::string small = fileWith({});
    // Spaces after the JSON fill the text to exactly kCanSnapshotMaxBytes, which decodes; one more
    // byte is refused.
    const std::string exact = small + std::string(kCanSnapshotMaxBytes - small.size(), ' ');
    EXPECT_EQ(decodeError(exact), "decoded");
    EXPECT_EQ(decodeError(exact + " "), "Файл превышает 2 МБ");
    // The three-byte UTF-8 byte order mark counts toward the limit: it fits only when three
    // padding bytes are removed.
    EXPECT_EQ(decodeError("\xEF\xBB\xBF" + exact.substr(0, exact.size() - 3)), "decoded");
    EXPECT_EQ(decodeError("\xEF\xBB\xBF" + exact), "Файл превышает 2 МБ") << "the mark counts";
}

TEST(CanSnapshotTest, DecodeRefusesWithTheFirstFailingRule) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string version1 = R"({"format":"zelvo.can.snapshot","version":)";
    // Each case breaks one rule, or two to show which is checked first: version must be the number
    // 1, frames an array of at most 4096 (4097 copies of one frame fail on the count, not the
    // repeated id), ids lowercase 0x hex or a non-negative integer within the type's range, DLC an
    // integer up to 8, counts 1 to 2^53 - 1 as writing adds one, periods within int64, and dates
    // whose UTC form stays in years 1 to 9999. A bad frame is reported before a bad createdAt.
    const std::vector<Case> cases = {
        {"{", "Некорректный JSON-файл"},
        {"[]", "Нужен снимок CAN Zelvo в формате JSON версии 1"},
        {version1 + R"(2,"frames":[]})", "Нужен снимок CAN Zelvo в формате JSON версии 1"},
        {version1 + R"("1","frames":[]})", "Нужен снимок CAN Zelvo в формате JSON версии 1"},
        {version1 + R"(1})", "Список должен содержать не больше 4096 кадров"},
        {version1 + R"(1,"frames":{}})", "Список должен содержать не больше 4096 кадров"},
        {fileWith({}, 4097), "Список должен содержать не больше 4096 кадров"},
        {version1 + R"(1,"frames":[3]})", "Кадр 1: Ожидался объект кадра"},
        {fileWith({{"type", R"("STANDARD")"}}), "Кадр 1: Неизвестный тип CAN ID"},
        {fileWith({{"id", R"("0X100")"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"id", R"("0x800")"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"id", R"("0x")"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"id", "-1"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"id", "256.0"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"id", R"("0x20000000")"}, {"type", R"("extended")"}}), "Кадр 1: CAN ID вне диапазона"},
        {fileWith({{"dlc", "9"}, {"data", "[1,2,3,4,5,6,7,8,9]"}}), "Кадр 1: DLC: недопустимое значение"},
        {fileWith({{"dlc", "8.0"}}), "Кадр 1: DLC: недопустимое значение"},
        {fileWith({{"dlc", "8"}, {"data", "[1,2,3,4,5,6,7]"}}), "Кадр 1: Длина данных не совпадает с DLC"},
        {fileWith({{"data", "[256]"}}), "Кадр 1: Байт: недопустимое значение"},
        {fileWith({{"count", "0"}}), "Кадр 1: Счётчик: недопустимое значение"},
        {fileWith({{"count", "9007199254740992"}}), "Кадр 1: Счётчик: недопустимое значение"},
        {fileWith({{"periodUs", "-1"}}), "Кадр 1: Период: недопустимое значение"},
        {fileWith({{"periodUs", "9223372036854775808"}}), "Кадр 1: Период: недопустимое значение"},
        {fileWith({{"receivedAt", R"("05.03.2024")"}}), "Кадр 1: Некорректная дата"},
        {fileWith({{"receivedAt", "absent"}}), "Кадр 1: Некорректная дата"},
        {fileWith({}, 1, R"("2024-02-30T00:00:00Z")"), "Некорректная дата"},
        // Readable, but beyond the years the written form holds once in UTC.
        {fileWith({{"receivedAt", R"("0001-01-01T00:00:00+01:00")"}}), "Кадр 1: Некорректная дата"},
        {fileWith({{"receivedAt", R"("9999-12-31T23:00-02:00")"}}), "Кадр 1: Некорректная дата"},
        {fileWith({}, 1, R"("0001-01-01T00:59:59.999999+01:00")"), "Некорректная дата"},
        {fileWith({}, 1, R"("0000-12-31T23:00:00.000Z")"), "Некорректная дата"},
        {fileWith({}, 1, R"("10000-01-01T01:00:00.000Z")"), "Некорректная дата"},
        {fileWith({}, 1, R"("bad")"), "Некорректная дата"},
        {fileWith({{"dlc", "9"}}, 1, R"("bad")"), "Кадр 1: DLC: недопустимое значение"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeError(c.text), c.error) << c.text.substr(0, 200);

    // A second frame whose numeric id 256 equals the first's 0x100.
    const std::string second = R"({"type":"standard","id":256,"dlc":0,"data":[],"count":1,"periodUs":0,)"
                               R"("receivedAt":"2024-03-05T11:07:09Z"})";
    std::string twice = fileWith({});
    // Inserted before the closing ]} so it joins the frames array.
    twice.insert(twice.size() - 2, "," + second);
    EXPECT_EQ(decodeError(twice), "Кадр 2: Повторяется CAN ID этого типа");
    std::string otherType = twice;
    // rfind hits the second frame's type, the last standard in the text; as extended it no longer
    // clashes.
    otherType.replace(otherType.rfind("standard"), 8, "extended");
    EXPECT_EQ(decodeError(otherType), "decoded");
}

TEST(CanSnapshotTest, DatesReadInEveryAcceptedForm) {
    struct Case {
        const char* text;
        int64_t micros;
    };
    // Offsets with or without a colon shift to UTC, a seventh fraction digit is cut, and a missing
    // seconds or time part counts as zero.
    const Case cases[] = {
        {"2024-03-05T11:07:09.250017Z", kMarch5},
        {"2024-03-05T14:07:09.250017+03:00", kMarch5},
        {"2024-03-05T09:37:09.250017-0130", kMarch5},
        {"2024-03-05T11:07:09.2500171Z", kMarch5},
        {"2024-03-05T11:07Z", kMarch5 - 9250017},
        {"2024-03-05Z", kMarch5 - (11 * 3600 + 7 * 60 + 9) * 1000000LL - 250017},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCanDateTime(c.text), at(c.micros)) << c.text;
    // Refused: hour 25, unpadded fields, a dot with no digits, a one-digit offset, words and empty
    // text.
    for (const char* bad : {"2024-03-05T25:00:00Z", "2024-3-5", "2024-03-05T11:07:09.Z",
                            "2024-03-05T11:07:09+3", "yesterday", ""})
        EXPECT_FALSE(parseCanDateTime(bad)) << bad;
    // Without a zone the result depends on the local zone, so only success is checked.
    EXPECT_TRUE(parseCanDateTime("2024-03-05T11:07:09")) << "local time without a zone";
}

TEST(CanSnapshotTest, WrittenSnapshotsReadBackUnchanged) {
    std::mt19937_64 random(7);
    std::vector<CanFrame> frames;
    const uint32_t ids[] = {0, 1, kCanMaxStandardId};
    const uint32_t extendedIds[] = {0, 0x7FF, kCanMaxExtendedId};
    // One frame per DLC and type; the first three DLCs take the smallest and largest ids, DLC 8
    // the largest count and period.
    for (int dlc = 0; dlc <= kCanMaxDataLength; ++dlc) {
        for (CanIdType type : {CanIdType::standard, CanIdType::extended}) {
            std::vector<uint8_t> data(static_cast<size_t>(dlc));
            for (uint8_t& b : data)
                b = static_cast<uint8_t>(random());
            const uint32_t id = dlc < 3 ? (type == CanIdType::standard ? ids : extendedIds)[dlc]
                                        : static_cast<uint32_t>(random() % (canMaxId(type) + 1));
            // 9007199254740990 is the largest count, written as 2^53 - 1 once one is added.
            const int64_t count = dlc == 8 ? 9'007'199'254'740'990 : static_cast<int64_t>(random() % 100000);
            const int64_t period =
                dlc == 8 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(random() % 10000000);
            const int64_t received = kMarch5 + static_cast<int64_t>(random() % 1000000000);
            frames.push_back(frame(type, id, data, count, period, received));
        }
    }
    // Ids that repeat within a type would be refused; keep the first of each.
    std::vector<CanFrame> unique;
    for (const CanFrame& f : frames)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const CanFrame& u) { return u.type == f.type && u.id == f.id; }))
            unique.push_back(f);
    const CanSnapshot written(unique, at(kMarch5 + 1));
    const CanSnapshot read = CanSnapshot::decode(written.encode());
    // Each frame's data length equals its DLC here, so whole frames compare equal after reading
    // back.
    EXPECT_EQ(read.frames(), unique);
    EXPECT_EQ(read.createdAt(), written.createdAt());
}

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999999Z: the first and last
// instants of the written form.
constexpr int64_t kFirstWritten = -62135596800LL * 1000000;
constexpr int64_t kLastWritten = 253402300800LL * 1000000 - 1;

} // namespace

TEST(CanSnapshotTest, TheFirstAndLastWrittenInstantsReadInAnyForm) {
    struct Case {
        const char* text;
        int64_t micros;
    };
    const Case cases[] = {
        {"0001-01-01T00:00:00Z", kFirstWritten},
        {"0001-01-01T01:00:00+01:00", kFirstWritten},
        {"9999-12-31T23:59:59.999999Z", kLastWritten},
        {"9999-12-31T21:59:59.999999-02:00", kLastWritten},
    };
    for (const Case& c : cases) {
        const CanSnapshot read =
            CanSnapshot::decode(fileWith({{"receivedAt", '"' + std::string(c.text) + '"'}}));
        EXPECT_EQ(read.frames().at(0).receivedAt, at(c.micros)) << c.text;
        // Writing what was read and reading it again gives the same text, also when the input had
        // an offset.
        EXPECT_EQ(CanSnapshot::decode(read.encode()).encode(), read.encode()) << c.text;
    }
    EXPECT_EQ(canUtcDateTime(at(kFirstWritten)), "0001-01-01T00:00:00.000Z");
    EXPECT_EQ(canUtcDateTime(at(kLastWritten)), "9999-12-31T23:59:59.999999Z");
}

// Seeded, so that a failing round repeats.
TEST(CanSnapshotTest, ExportImportExportGivesTheSameText) {
    std::mt19937_64 random(59);
    auto below = [&](uint64_t n) { return static_cast<int64_t>(random() % n); };
    constexpr int64_t kTwoDays = 2LL * 86400 * 1000000;
    // Times near both ends of the writable range, on whole milliseconds or anywhere, so both
    // fraction lengths and the range edges are written.
    auto anyTime = [&] {
        switch (below(4)) {
        case 0:
            return at(kFirstWritten + below(kTwoDays));
        case 1:
            return at(kLastWritten - below(kTwoDays));
        case 2: // whole milliseconds are written without the microsecond digits
            return at((kFirstWritten + below(kLastWritten - kFirstWritten)) / 1000 * 1000);
        default:
            return at(kFirstWritten + below(kLastWritten - kFirstWritten + 1));
        }
    };
    constexpr int64_t kLastCount = 9'007'199'254'740'990; // written as 2^53 - 1
    for (int round = 0; round < 300; ++round) {
        // Round 0 writes the full frame limit; later rounds up to 23 frames.
        const size_t frameCount = round == 0 ? kCanSnapshotMaxFrames : static_cast<size_t>(below(24));
        std::vector<CanFrame> frames;
        std::set<std::pair<CanIdType, uint32_t>> used;
        while (frames.size() < frameCount) {
            const CanIdType type = below(2) ? CanIdType::extended : CanIdType::standard;
            const int64_t top = canMaxId(type);
            const auto id = static_cast<uint32_t>(below(5) == 0 ? (below(2) ? 0 : top) : below(top + 1));
            // A repeated type and id would make decode refuse the file, so the draw is retried.
            if (!used.insert({type, id}).second)
                continue;
            const int dlc = static_cast<int>(below(kCanMaxDataLength + 1));
            // Bytes beyond the DLC are not written.
            std::vector<uint8_t> data(static_cast<size_t>(dlc + (below(4) == 0 ? below(4) : 0)));
            for (uint8_t& b : data)
                b = static_cast<uint8_t>(random());
            CanFrame f = frame(type, id, std::move(data));
            f.dlc = dlc;
            // One draw in five takes an edge count, 0 or kLastCount.
            f.count = below(5) == 0 ? (below(2) ? 0 : kLastCount) : below(kLastCount + 1);
            f.period = CanMicroseconds{below(5) == 0 ? std::numeric_limits<int64_t>::max()
                                                     : static_cast<int64_t>(random() >> 1)};
            f.receivedAt = anyTime();
            frames.push_back(std::move(f));
        }
        const std::string written = CanSnapshot(frames, anyTime()).encode();
        std::string again;
        try {
            again = CanSnapshot::decode(written).encode();
        } catch (const CanSnapshotFormatError& e) {
            FAIL() << "round " << round << ": " << e.what();
        }
        // The first write already dropped extra bytes, so a second write must match it exactly.
        ASSERT_EQ(again, written) << "round " << round;
    }
}
