/*
 * Parses the platform's section-6 replies into the shared ButtonList, and builds the section-6
 * commands sent back. mergeButtonPacket cleans the text, splits it into words and checks the head
 * (section, command, type, id). By command it then renames a listed input, replaces or appends a
 * full settings record, or adds a newly reported input with default timings. It returns true only
 * when it wrote into the list. buttonSettingsCommand writes the 15 wire values, and
 * buttonSettingsFit checks that text against the HID output limit.
 */
#include "app/pages/button/backend/button_packets.h"

#include "app/driver/command_msg.h"
#include "app/driver/hid_report.h"
#include "app/driver/reply_words.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zelvo {

namespace {

// Command codes of section-6 replies, read from the second word.
constexpr int64_t kSettingsReply = 3;
constexpr int64_t kNewInputReply = 4;
constexpr int64_t kNameReply = 5;

constexpr size_t kHeadWords = 4; // section, command, type, id
// Four head words plus 13 values, tolerance through param4.
constexpr size_t kSettingsWords = 17;
constexpr size_t kSettingsValues = kSettingsWords - kHeadWords;
// tolerance through double2 are never negative
constexpr size_t kUnsignedValues = 9;

// Type 0..7 spans the encoder, the ADC channels and CAN; ids and values must fit these bounds or
// the whole reply is rejected.
constexpr int64_t kMaxType = 7;
constexpr int64_t kMaxId = 65535;
constexpr int64_t kMinValue = -32768;
constexpr int64_t kMaxValue = 65535;
constexpr int64_t kMaxTolerance = 255;
// An ADC button that reads within this many counts of a listed one of the
// same channel is that button, not a new one.
constexpr int64_t kAdcNeighbourCounts = 15;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// NULs removed, then trailing white space.
std::string cleaned(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\0')
            out += c;
    }
    // NULs are dropped first, so white space that sat before padding NULs is also trimmed off the
    // end.
    while (!out.empty() && isReplyWhiteSpace(out.back()))
        out.pop_back();
    return out;
}

// The name of "^6\s+5\s+\d+\s+\d+\s?(.*)$": the rest after the id and at
// most one white-space character; none when the text has another shape or
// the rest holds a line break.
std::optional<std::string> nameOf(std::string_view text) {
    // A hand-written matcher: i is a shared cursor, and each lambda advances it and reports
    // whether it consumed anything, so the && chain stops at the first mismatch.
    size_t i = 0;
    auto literal = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    auto blanks = [&] {
        const size_t start = i;
        while (i < text.size() && isReplyWhiteSpace(text[i]))
            ++i;
        return i > start;
    };
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > start;
    };
    // Example: "6 5 3 1200 Left knob" leaves i on the space after 1200; one blank is skipped and
    // the name is "Left knob". With two spaces the name keeps one leading space. For "6 5 3 1200"
    // the name is empty, which clears the stored one.
    if (!(literal('6') && blanks() && literal('5') && blanks() && digits() && blanks() && digits()))
        return std::nullopt;
    if (i < text.size() && isReplyWhiteSpace(text[i]))
        ++i;
    const std::string_view rest = text.substr(i);
    // A CR or LF anywhere inside the rest rejects the whole reply.
    if (rest.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    return std::string(rest);
}

bool isAdcType(int64_t type) {
    return type != kEncoderType && type != kCanButtonType;
}

// ADC readings drift, so nearness counts as the same button: with 1200 listed on a channel, 1212
// matches (12 ≤ 15) but 1216 does not.
bool adcNeighbourListed(const ButtonList& list, int64_t type, int64_t id) {
    for (const OneButton& b : list) {
        if (b.type == type && std::llabs(b.id - id) <= kAdcNeighbourCounts)
            return true;
    }
    return false;
}

} // namespace

bool mergeButtonPacket(ButtonList& list, std::string_view text, int64_t adcTolerance) {
    const std::string clean = cleaned(text);
    const std::vector<std::string> words = replyWords(clean);
    // The section word must be exactly "6"; anything shorter than the head is ignored.
    if (words.size() < kHeadWords || words[0] != "6")
        return false;
    const auto command = readInteger(words[1]);
    const auto type = readInteger(words[2]);
    const auto id = readInteger(words[3]);
    // The command is only parsed here; unknown codes fall to the default case.
    if (!type || !id || *type < 0 || *type > kMaxType || *id < 0 || *id > kMaxId || !command)
        return false;
    const int at = buttonIndex(list, *type, *id);

    switch (*command) {
    // A name applies only to a listed input, and it is read from the cleaned text rather than from
    // the words, so spaces inside it survive.
    case kNameReply: {
        if (at < 0)
            return false;
        auto name = nameOf(clean);
        if (!name)
            return false;
        list[static_cast<size_t>(at)].name = std::move(*name);
        return true;
    }
    case kSettingsReply: {
        if (words.size() != kSettingsWords)
            return false;
        std::array<int64_t, kSettingsValues> v{};
        for (size_t n = 0; n < kSettingsValues; ++n) {
            const auto value = readInteger(words[kHeadWords + n]);
            if (!value || *value < kMinValue || *value > kMaxValue)
                return false;
            // The first nine values (tolerance through double2) must be non-negative;
            // param1..param4 may go down to -32768. Every value is checked before anything is
            // written, so a bad reply leaves the list unchanged.
            if (n < kUnsignedValues && *value < 0)
                return false;
            v[n] = *value;
        }
        if (v[0] > kMaxTolerance)
            return false;
        // Positional initialisation follows OneButton's field order. The name starts empty and is
        // carried over from the listed entry, because settings replies carry no name.
        OneButton b{*type, *id,  v[0], v[1], v[2],  v[3],  v[4],  v[5],
                    v[6],  v[7], v[8], v[9], v[10], v[11], v[12], {}};
        if (at < 0) {
            list.push_back(std::move(b));
        } else {
            b.name = list[static_cast<size_t>(at)].name;
            list[static_cast<size_t>(at)] = std::move(b);
        }
        return true;
    }
    case kNewInputReply: {
        // A new-input report must be exactly the four head words, and for an input not yet listed.
        if (words.size() != kHeadWords || at >= 0)
            return false;
        if (isAdcType(*type) && adcNeighbourListed(list, *type, *id))
            return false;
        OneButton b;
        b.type = *type;
        b.id = *id;
        // Encoders get the fixed tolerance of 10, while ADC and CAN inputs take the caller's
        // tolerance. Actions stay 0, and the timings default to 500 and 350.
        b.tolerance = *type == kEncoderType ? kEncoderTolerance : adcTolerance;
        b.holdTime = kDefaultHoldTime;
        b.doubleTime = kDefaultDoubleTime;
        list.push_back(std::move(b));
        return true;
    }
    default:
        return false;
    }
}

std::string buttonSettingsCommand(const OneButton& b) {
    const bool encoder = isEncoder(b);
    // For encoders only click and click2 are sent as stored; hold, double and their timings go out
    // as 0.
    auto onlyButton = [encoder](int64_t value) { return encoder ? 0 : value; };
    const std::array<int64_t, 15> values = {b.type,
                                            b.id,
                                            b.tolerance,
                                            b.click,
                                            onlyButton(b.hold),
                                            onlyButton(b.double_),
                                            onlyButton(b.holdTime),
                                            onlyButton(b.doubleTime),
                                            b.click2,
                                            onlyButton(b.hold2),
                                            onlyButton(b.double2),
                                            b.param1,
                                            b.param2,
                                            b.param3,
                                            b.param4};
    // Example: an encoder with type 0, id 1000, tolerance 10 and click 23 gives "6 3=0 1000 10 23
    // 0 0 0 0 …" with single spaces and no name.
    std::string text = "6 3=";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += std::to_string(values[i]);
    }
    return text;
}

std::string buttonDeleteCommand(const OneButton& b) {
    return "6 3=" + std::to_string(b.type) + " " + std::to_string(b.id) + " 0 0 0 0 0 ";
}

// Longer numbers, such as negative params or large ids, lengthen the text, so the check is made on
// the exact command that would be sent.
bool buttonSettingsFit(const OneButton& button) {
    return buttonSettingsCommand(button).size() <= kHidMaxOutputMessage;
}

} // namespace zelvo
