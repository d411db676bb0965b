/*
 * Reads the two section-7 frames whose text follows an ASCII head, working on the message's raw
 * bytes. header splits off five printable tokens, each ended by one blank, and records where the
 * text starts. decodeRdsSnapshot and decodePresetName then check the head tokens against their
 * ranges, require the text lengths to account for every remaining byte, and accept each text only
 * as strict UTF-8 without NUL within a character limit. fmReplyWords supplies the word split used
 * for the plain replies.
 */
#include "app/pages/fm_radio/backend/rds_decoder.h"

#include "app/driver/command_msg.h"
#include "app/driver/reply_words.h"

#include <array>

namespace zelvo {

namespace {

constexpr size_t kHeadTokens = 5;
constexpr uint8_t kBlank = 0x20;
// Printable ASCII without the blank, so a token can never contain a blank.
constexpr uint8_t kTokenFirst = 0x21;
constexpr uint8_t kTokenLast = 0x7E;

struct TextFrame {
    std::array<std::string, kHeadTokens> tokens;
    size_t tail = 0; // first byte after the fifth blank
};

// The head: five tokens of printable ASCII, each ended by exactly one blank.
std::optional<TextFrame> header(const std::vector<uint8_t>& bytes) {
    TextFrame frame;
    size_t found = 0;
    size_t start = 0;
    // Stops at the fifth blank, so the text after it is not held to the ASCII rule. For "7 13 3 4
    // 0 " followed by four bytes, the tail is 11.
    for (size_t i = 0; i < bytes.size() && found < kHeadTokens; ++i) {
        const uint8_t c = bytes[i];
        if (c == kBlank) {
            if (i == start)
                return std::nullopt; // a leading blank or two in a row
            frame.tokens[found++].assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(i));
            start = i + 1;
        } else if (c < kTokenFirst || c > kTokenLast) {
            return std::nullopt;
        }
    }
    // Bytes that end before the fifth blank fail, including a last token with no blank after it.
    if (found != kHeadTokens)
        return std::nullopt;
    frame.tail = start;
    return frame;
}

// Accepts 0 to max, both included; anything that is not an integer fails.
std::optional<int64_t> bounded(const std::string& token, int64_t max) {
    const auto value = readInteger(token);
    if (!value || *value < 0 || *value > max)
        return std::nullopt;
    return value;
}

std::optional<std::string> strictText(const std::vector<uint8_t>& bytes, size_t offset, size_t length,
                                      int64_t maxCharacters) {
    const uint8_t* start = bytes.data() + offset;
    const Utf8Check check = checkUtf8(start, length);
    if (!check.valid || check.hasNul || check.codePoints > maxCharacters)
        return std::nullopt;
    return std::string(start, start + length);
}

} // namespace

std::vector<std::string> fmReplyWords(std::string_view text) {
    return replyWords(text);
}

std::optional<FmRds> decodeRdsSnapshot(const std::vector<uint8_t>& bytes) {
    const auto frame = header(bytes);
    if (!frame || frame->tokens[0] != "7" || frame->tokens[1] != "13")
        return std::nullopt;
    const auto flags = bounded(frame->tokens[2], kRdsFlagsMax);
    const auto psLength = bounded(frame->tokens[3], kFmPsMaxBytes);
    const auto textLength = bounded(frame->tokens[4], kFmRadioTextMaxBytes);
    if (!flags || !psLength || !textLength)
        return std::nullopt;
    const auto ps = static_cast<size_t>(*psLength);
    const auto text = static_cast<size_t>(*textLength);
    // Every byte must belong to a text: with tail 11, ps 4 and radio text 0, the frame must be
    // exactly 15 bytes, and a single extra byte rejects it.
    if (bytes.size() != frame->tail + ps + text || !rdsFlagsConsistent(*flags, *psLength, *textLength))
        return std::nullopt;
    auto name = strictText(bytes, frame->tail, ps, kFmPsMaxCharacters);
    // The radio text begins right after the ps bytes.
    auto radioText = strictText(bytes, frame->tail + ps, text, kFmRadioTextMaxCharacters);
    if (!name || !radioText)
        return std::nullopt;
    return FmRds{
        .received = true,
        .synced = (*flags & kRdsSynchronised) != 0,
        .radioTextReady = (*flags & kRdsRadioTextReady) != 0,
        .ps = std::move(*name),
        .radioText = std::move(*radioText),
    };
}

std::optional<std::string> decodePresetName(const std::vector<uint8_t>& bytes) {
    const auto frame = header(bytes);
    if (!frame || frame->tokens[0] != "7" || frame->tokens[1] != "4")
        return std::nullopt;
    // Only the length token is read; the slot and frequency tokens are skipped here.
    const auto length = bounded(frame->tokens[4], kFmStationNameMaxBytes);
    if (!length || bytes.size() != frame->tail + static_cast<size_t>(*length))
        return std::nullopt;
    return strictText(bytes, frame->tail, static_cast<size_t>(*length), kFmStationNameMaxCharacters);
}

} // namespace zelvo
