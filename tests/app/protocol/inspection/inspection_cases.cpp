/*
 * Helpers build PacketSnapshot values from test bytes, render a PacketDescription's fields as
 * "name | value | meaning" lines, and compare those lines with expected ones. expectInspection
 * sends one InspectionCase through inspectPacket and checks the title, summary, status and notes.
 * When the case has a body, it also checks the fields that follow the inspector's leading ones.
 * Every text mismatch goes through expectTexts, so Cyrillic text prints as raw UTF-8.
 */
#include "tests/app/protocol/inspection/inspection_cases.h"

#include "app/protocol/inspection/packet_inspector.h"

#include <gtest/gtest.h>

namespace zelvo::testing {

namespace {
// Every snapshot gets the same fixed time and interface label, so cases differ only in their bytes
// and direction.
PacketSnapshot packet(std::string_view bytes, bool sent) {
    PacketSnapshot snapshot;
    snapshot.bytes.assign(bytes.begin(), bytes.end());
    snapshot.time = "12:34.567";
    snapshot.interfaceLabel = "Usb-Hid";
    snapshot.sent = sent;
    return snapshot;
}
} // namespace

PacketSnapshot sentPacket(std::string_view text) {
    return packet(text, true);
}

PacketSnapshot receivedPacket(std::string_view bytes) {
    return packet(bytes, false);
}

// Each int is narrowed to one char, so raw({0x30, 0x23, 0x01}) gives a three-byte string that can
// follow a text head.
std::string raw(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

std::vector<std::string> fieldLines(const std::vector<PacketField>& fields) {
    std::vector<std::string> lines;
    for (const auto& f : fields)
        lines.push_back(f.name + " | " + f.value + " | " + f.meaning);
    return lines;
}

std::vector<std::string> bodyLines(const PacketDescription& description) {
    // Skips leading names only in this order, and only while each one sits at the current
    // position. Fields [Раздел, Команда, Индекс] give skip 2. A received message has no
    // "Операция", so skipping stops after two.
    size_t skip = 0;
    for (const char* own : {"Раздел", "Команда", "Операция"})
        if (skip < description.fields.size() && description.fields[skip].name == own)
            ++skip;
    return fieldLines(
        {description.fields.begin() + static_cast<std::ptrdiff_t>(skip), description.fields.end()});
}

const char* statusName(PacketDecodeStatus status) {
    switch (status) {
    case PacketDecodeStatus::decoded:
        return "decoded";
    case PacketDecodeStatus::partial:
        return "partial";
    case PacketDecodeStatus::invalid:
        return "invalid";
    }
    // Reached only if status holds a value outside the three enumerators.
    return "?";
}

void expectTexts(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                 std::string_view what) {
    if (actual == expected)
        return;
    // Printed raw: the escaped form of Cyrillic text is unreadable.
    std::string message = std::string(what) + " differ.\nactual:\n";
    for (const auto& line : actual)
        message += "  " + line + "\n";
    message += "expected:\n";
    for (const auto& line : expected)
        message += "  " + line + "\n";
    ADD_FAILURE() << message;
}

void expectInspection(const InspectionCase& c) {
    SCOPED_TRACE(c.label);
    const PacketDescription d = inspectPacket(c.sent ? sentPacket(c.bytes) : receivedPacket(c.bytes));
    // Title and summary are compared as a two-line list, so one failure message shows both.
    expectTexts({d.title, d.summary}, {c.title, c.summary}, "Title and summary");
    // Status names are compared instead of enum values, so a mismatch prints words.
    EXPECT_STREQ(statusName(d.status), statusName(c.status));
    expectTexts(d.notes, c.notes, "Notes");
    // An unset body means the fields are not checked at all.
    if (c.body)
        expectTexts(bodyLines(d), *c.body, "Fields");
}

} // namespace zelvo::testing
