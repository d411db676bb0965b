/*
 * Turns CAN frames into display text and into a versioned JSON snapshot file, and reads such files
 * back under strict rules. Encoding writes the JSON by hand, checking the frame count before and
 * the byte size after. Decoding checks the size, strips a byte order mark and parses with nlohmann
 * without exceptions. It then checks format and version and reads each frame through readFrame,
 * which shares one set of seen identifiers across the list. Every rule failure throws
 * CanSnapshotFormatError, and a frame's failure is rethrown with its 1-based position. Dates are
 * written in UTC with microseconds and read through parseCanDateTime, which also accepts offsets
 * and local time.
 */
#include "app/pages/can_bus/backend/can_snapshot.h"

#include "app/protocol/can_wire.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <set>

namespace zelvo {

CanFrame copyCanFrame(const CanFrame& frame) {
    return frame;
}

std::string canHexId(const CanFrame& frame) {
    return canHexIdText(frame.type, frame.id);
}

std::string canHexData(const CanFrame& frame) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Only bytes within both the list and a non-negative DLC are shown. For example, data {0x0A,
    // 0xFF, 0x01} with DLC 2 gives "0A FF".
    const size_t n = std::min(frame.data.size(), static_cast<size_t>(std::max(frame.dlc, 0)));
    std::string text;
    text.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[frame.data[i] >> 4];
        text += kDigits[frame.data[i] & 15];
    }
    return text;
}

namespace {

using PlainJson = nlohmann::json;

constexpr const char* kFormat = "zelvo.can.snapshot";
constexpr int kVersion = 1;
constexpr int64_t kMaxCount = 9'007'199'254'740'991; // 2^53 - 1: what every JSON reader keeps exactly
constexpr int64_t kMaxPeriod = std::numeric_limits<int64_t>::max();
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void fail(const std::string& message) {
    throw CanSnapshotFormatError(message);
}

std::string_view typeName(CanIdType type) {
    // Any type other than extended is written as standard.
    return type == CanIdType::extended ? "extended" : "standard";
}

// A JSON integer (no fraction, no exponent) within the bounds, or nothing.
std::optional<int64_t> integerIn(const PlainJson& value, int64_t min, int64_t max) {
    // Non-negative integers are tested as unsigned first, so values above the int64 range are
    // refused rather than converted. Floating values such as 3.0 fail both tests.
    if (value.is_number_unsigned()) {
        const uint64_t n = value.get<uint64_t>();
        // The lower bound is checked only when it is positive, because every unsigned value
        // already meets a bound of zero or less.
        if (n > static_cast<uint64_t>(max) || (min > 0 && n < static_cast<uint64_t>(min)))
            return std::nullopt;
        return static_cast<int64_t>(n);
    }
    if (value.is_number_integer()) {
        const int64_t n = value.get<int64_t>();
        if (n < min || n > max)
            return std::nullopt;
        return n;
    }
    return std::nullopt;
}

int64_t integerField(const PlainJson& frame, const char* key, int64_t min, int64_t max, const char* label) {
    const auto it = frame.find(key);
    // A missing key and an out-of-range value both fail with the field's label.
    const auto value = it == frame.end() ? std::nullopt : integerIn(*it, min, max);
    if (!value)
        fail(std::string(label) + ": недопустимое значение");
    return *value;
}

// The years of the written form "YYYY-…Z". A date given with an offset or in
// local time may lie beyond them in UTC ("0001-01-01T00:00:00+01:00"); such a
// date is refused, so that every file written reads again.
constexpr std::chrono::year kFirstWrittenYear{1};
constexpr std::chrono::year kLastWrittenYear{9999};

bool writable(CanTimePoint time) {
    const std::chrono::year year =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(time)).year();
    // A time in year 10000, for example, fails here, which keeps the four-digit year written by
    // canUtcDateTime.
    return year >= kFirstWrittenYear && year <= kLastWrittenYear;
}

CanTimePoint dateField(const PlainJson& object, const char* key) {
    const auto it = object.find(key);
    // A date that is absent, not a string, unreadable or outside the written years fails with one
    // shared message.
    if (it == object.end() || !it->is_string())
        fail("Некорректная дата");
    const auto time = parseCanDateTime(it->get_ref<const std::string&>());
    if (!time || !writable(*time))
        fail("Некорректная дата");
    return *time;
}

// "0x" and hexadecimal digits of either case; any number of leading zeros.
std::optional<uint64_t> hexIdentifier(const std::string& text) {
    // Only a lowercase x is accepted after the leading zero, and "0x" with no digit is refused.
    if (text.size() < 3 || text[0] != '0' || text[1] != 'x')
        return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Once the value passes the largest extended id, it is pinned just above it. Later digits
        // then cannot overflow the 64-bit value, and the caller's range check still refuses it.
        if (value > kCanMaxExtendedId)
            value = uint64_t{kCanMaxExtendedId} + 1; // too large for any type; keep reading the digits
    }
    return value;
}

CanFrame readFrame(const PlainJson& element, std::set<std::pair<CanIdType, uint32_t>>& seen) {
    if (!element.is_object())
        fail("Ожидался объект кадра");
    // Checks run in a fixed order: type, id, DLC, data length, bytes, duplicate, count, period,
    // date. The first rule that fails decides the message.
    const auto type = element.find("type");
    if (type == element.end() || !type->is_string() || (*type != "standard" && *type != "extended"))
        fail("Неизвестный тип CAN ID");
    CanFrame frame;
    frame.type = *type == "extended" ? CanIdType::extended : CanIdType::standard;

    const auto id = element.find("id");
    std::optional<uint64_t> number;
    // A string id is read as hex. A numeric id must be an integer up to the largest extended id.
    // Any other JSON kind leaves number empty and fails below.
    if (id != element.end() && id->is_string())
        number = hexIdentifier(id->get_ref<const std::string&>());
    else if (id != element.end())
        if (const auto n = integerIn(*id, 0, kCanMaxExtendedId))
            number = static_cast<uint64_t>(*n);
    // The limit depends on the type read above, so an id inside the extended range can still be
    // refused for a standard frame.
    if (!number || *number > canMaxId(frame.type))
        fail("CAN ID вне диапазона");
    frame.id = static_cast<uint32_t>(*number);

    frame.dlc = static_cast<int>(integerField(element, "dlc", 0, kCanMaxDataLength, "DLC"));
    const auto data = element.find("data");
    // The data array must hold exactly DLC elements, each an integer from 0 to 255.
    if (data == element.end() || !data->is_array() || data->size() != static_cast<size_t>(frame.dlc))
        fail("Длина данных не совпадает с DLC");
    for (const PlainJson& byte : *data) {
        const auto value = integerIn(byte, 0, 255);
        if (!value)
            fail("Байт: недопустимое значение");
        frame.data.push_back(static_cast<uint8_t>(*value));
    }
    // The same id may appear once as standard and once as extended; a second frame with the same
    // pair fails.
    if (!seen.insert({frame.type, frame.id}).second)
        fail("Повторяется CAN ID этого типа");
    // The file's count is 1-based and the store's is 0-based. A file count of 1 becomes 0,
    // matching the +1 in encode.
    frame.count = integerField(element, "count", 1, kMaxCount, "Счётчик") - 1;
    frame.period = CanMicroseconds{integerField(element, "periodUs", 0, kMaxPeriod, "Период")};
    frame.receivedAt = dateField(element, "receivedAt");
    return frame;
}

// Reads exactly `count` digits at `at`.
std::optional<int> digits(std::string_view text, size_t& at, size_t count) {
    // On any failure, at is left where it was.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

// c is consumed only when it is the next character, so optional separators can be tried in turn.
bool take(std::string_view text, size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// Local or UTC wall time of a whole second, from the epoch.
QDateTime wallTime(CanTimePoint time, Qt::TimeSpec zone) {
    // Flooring rather than truncation keeps times before the epoch on the right second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    return QDateTime::fromSecsSinceEpoch(seconds.time_since_epoch().count(), zone);
}

int microsecondsOf(CanTimePoint time) {
    return static_cast<int>((time - std::chrono::floor<std::chrono::seconds>(time)).count());
}

// ".mmm", then "uuu" when the microseconds of the millisecond are not zero.
std::string fraction(int micros) {
    char text[12];
    // For example, 250000 µs gives ".250" and 250123 gives ".250123".
    if (micros % 1000 == 0)
        std::snprintf(text, sizeof text, ".%03d", micros / 1000);
    else
        std::snprintf(text, sizeof text, ".%06d", micros);
    return text;
}

} // namespace

// Without a given time, the snapshot takes the current system time at microsecond precision.
CanSnapshot::CanSnapshot(std::vector<CanFrame> frames, std::optional<CanTimePoint> createdAt)
    : _frames(std::move(frames)), _createdAt(createdAt.value_or(std::chrono::time_point_cast<CanMicroseconds>(
                                      std::chrono::system_clock::now()))) {}

std::string CanSnapshot::encode() const {
    // The frame count is checked before the text is built and the byte size after, since the size
    // is known only once the text is written.
    if (_frames.size() > kCanSnapshotMaxFrames)
        fail("В списке больше 4096 кадров");
    // Written by hand in the layout of a two-blank indented JSON writer: every
    // member and element on its own line, "[]" for an empty list. All values
    // are numbers or ASCII texts that need no escaping.
    std::string text;
    text.reserve(256 + _frames.size() * 320);
    text += "{\n  \"format\": \"";
    text += kFormat;
    text += "\",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"createdAt\": \"" +
            canUtcDateTime(_createdAt) + "\",\n  \"frames\": ";
    // An empty list is closed here; a non-empty one is closed by the last frame's separator below.
    text += _frames.empty() ? "[]" : "[\n";
    for (size_t k = 0; k < _frames.size(); ++k) {
        const CanFrame& frame = _frames[k];
        // Only bytes within both the list and the DLC are written, the same cut as canHexData.
        const size_t n = std::min(frame.data.size(), static_cast<size_t>(std::max(frame.dlc, 0)));
        text += "    {\n      \"id\": \"0x" + canHexId(frame) + "\",\n      \"type\": \"";
        text += typeName(frame.type);
        text += "\",\n      \"dlc\": " + std::to_string(frame.dlc) + ",\n      \"data\": ";
        if (n == 0)
            text += "[]";
        // Bytes are written as decimal numbers, one per line.
        for (size_t i = 0; i < n; ++i)
            text += (i == 0 ? "[\n        " : ",\n        ") + std::to_string(frame.data[i]);
        if (n > 0)
            text += "\n      ]";
        // Count is written 1-based, as the stored count plus one, so a first arrival reads as 1.
        text += ",\n      \"count\": " + std::to_string(frame.count + 1) +
                ",\n      \"periodUs\": " + std::to_string(frame.period.count()) +
                ",\n      \"receivedAt\": \"" + canUtcDateTime(frame.receivedAt) + "\"\n    }";
        text += k + 1 < _frames.size() ? ",\n" : "\n  ]";
    }
    text += "\n}";
    if (text.size() > kCanSnapshotMaxBytes)
        fail("Файл превышает 2 МБ");
    return text;
}

CanSnapshot CanSnapshot::decode(std::string_view text) {
    if (text.size() > kCanSnapshotMaxBytes)
        fail("Файл превышает 2 МБ");
    // A UTF-8 byte order mark is dropped before parsing.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // With exceptions off, any syntax error gives a discarded value instead of a throw.
    const PlainJson root = PlainJson::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded())
        fail("Некорректный JSON-файл");
    const auto format = root.is_object() ? root.find("format") : root.end();
    const auto version = root.is_object() ? root.find("version") : root.end();
    // Version is compared as a number, so both 1 and 1.0 are accepted.
    if (!root.is_object() || format == root.end() || *format != kFormat || version == root.end() ||
        !version->is_number() || version->get<double>() != kVersion)
        fail("Нужен снимок CAN Zelvo в формате JSON версии 1");
    const auto list = root.find("frames");
    if (list == root.end() || !list->is_array() || list->size() > kCanSnapshotMaxFrames)
        fail("Список должен содержать не больше 4096 кадров");
    std::vector<CanFrame> frames;
    frames.reserve(list->size());
    std::set<std::pair<CanIdType, uint32_t>> seen;
    size_t n = 0;
    // n counts elements from 1, so the message names the failing frame's 1-based position.
    for (const PlainJson& element : *list) {
        ++n;
        try {
            frames.push_back(readFrame(element, seen));
        } catch (const CanSnapshotFormatError& e) {
            fail("Кадр " + std::to_string(n) + ": " + e.what());
        }
    }
    // createdAt is read after all frames, so a frame failure is reported before a bad creation
    // date.
    return CanSnapshot(std::move(frames), dateField(root, "createdAt"));
}

std::string canUtcDateTime(CanTimePoint time) {
    // The day is floored so that times before the epoch still split into a valid date and a
    // non-negative time of day.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(std::chrono::floor<std::chrono::seconds>(time - day));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    // For example, 5 µs past a whole second gives the fraction ".000005".
    return text + fraction(microsecondsOf(time)) + "Z";
}

std::string canSnapshotFileName(CanTimePoint createdAt) {
    const QDateTime local = wallTime(createdAt, Qt::LocalTime);
    std::string name = local.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")).toStdString() +
                       fraction(microsecondsOf(createdAt));
    // Dots become dashes, so the fraction ".250" ends up as "-250".
    for (char& c : name)
        if (c == '.')
            c = '-';
    return "Zelvo-CAN-" + name + ".json";
}

std::optional<CanTimePoint> parseCanDateTime(std::string_view text) {
    size_t at = 0;
    const auto year = digits(text, at, 4);
    if (!year || !take(text, at, '-'))
        return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !take(text, at, '-'))
        return std::nullopt;
    const auto day = digits(text, at, 2);
    if (!day)
        return std::nullopt;
    // QDate checks the day against its month and year, so "2023-02-30" is refused.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, micros = 0;
    // The time part is optional and may follow a T or a blank. Seconds are optional too, and a
    // fraction requires seconds.
    if (take(text, at, 'T') || take(text, at, ' ')) {
        const auto h = digits(text, at, 2);
        if (!h || !take(text, at, ':'))
            return std::nullopt;
        const auto m = digits(text, at, 2);
        if (!m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (take(text, at, ':')) {
            const auto s = digits(text, at, 2);
            if (!s)
                return std::nullopt;
            second = *s;
            if (take(text, at, '.') || take(text, at, ',')) {
                int scale = 100000, count = 0;
                // Any number of fraction digits is read. After the sixth digit the scale is zero,
                // so later digits add nothing. For example, ".2505" gives 250500 µs, and longer
                // fractions are cut, not rounded.
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    micros += (text[at] - '0') * scale;
                    scale /= 10;
                    ++at;
                    ++count;
                }
                if (count == 0)
                    return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }
    std::optional<int> offsetMinutes;
    if (take(text, at, 'Z') || take(text, at, 'z')) {
        offsetMinutes = 0;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto h = digits(text, at, 2);
        if (!h)
            return std::nullopt;
        take(text, at, ':');
        const auto m = at < text.size() ? digits(text, at, 2) : std::optional<int>(0);
        if (!m || *h > 23 || *m > 59)
            return std::nullopt;
        offsetMinutes = sign * (*h * 60 + *m);
    }
    // Any leftover character refuses the whole text.
    if (at != text.size())
        return std::nullopt;
    if (offsetMinutes) {
        const std::chrono::sys_days midnight{std::chrono::year{*year} / *month / *day};
        // Subtracting the offset turns the written time into UTC: "10:00+02:00" becomes 08:00Z.
        // chrono carries minute counts that fall outside 0 to 59.
        return CanTimePoint{midnight + std::chrono::hours(hour) +
                            std::chrono::minutes(minute - *offsetMinutes) + std::chrono::seconds(second) +
                            CanMicroseconds(micros)};
    }
    // Without a zone, the wall time is read as local time through Qt, and a date alone means local
    // midnight. It is refused when Qt reports it invalid.
    const QDateTime whole(date, QTime(hour, minute, second), Qt::LocalTime);
    if (!whole.isValid())
        return std::nullopt;
    return CanTimePoint{std::chrono::seconds(whole.toSecsSinceEpoch()) + CanMicroseconds(micros)};
}

} // namespace zelvo
