/*
 * Table tests of the RDS snapshot decoder, the preset-name decoder and the word splitter for FM
 * replies. Each case pairs a raw frame with an expected optional, where nullopt means the whole
 * frame is rejected; SCOPED_TRACE names the failing case. The tables pin down these rules: a head
 * of words separated by single spaces, declared byte lengths that must match the tail exactly,
 * flags that decide which lengths may be nonzero, limits on character count checked after UTF-8
 * decoding, and rejection of NUL bytes and malformed UTF-8.
 */
#include "app/pages/fm_radio/backend/rds_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace zelvo;

namespace {

// Copies the characters unchanged into the byte vector that both decoders take.
std::vector<uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(RdsSnapshotFrame, DecodesOnlyFramesThatPassEveryCheck) {
    // Each Ж is two UTF-8 bytes. Eight letters take 16 bytes, within both the 24-byte and the
    // 8-character name limits; twelve letters take exactly 24 bytes but break the character limit.
    const std::string cyrillic8 = repeat("Ж", 8);   // 16 bytes
    const std::string cyrillic12 = repeat("Ж", 12); // 24 bytes
    struct Case {
        const char* what;
        std::string frame;
        std::optional<FmRds> expected;
    };
    // As the cases show, the flags run from 0 to 7. Bit 0 means synchronised; bits 1 and 2 allow a
    // name and a text, and neither is valid without bit 0. A nonzero name or text length requires
    // its bit. A text may have up to 64 characters, and a declared length over 192 bytes is
    // rejected.
    const std::vector<Case> cases = {
        {"empty snapshot", "7 13 0 0 0 ", FmRds{.received = true}},
        {"no blank after the fifth token", "7 13 0 0 0", std::nullopt},
        {"synchronised only", "7 13 1 0 0 ", FmRds{.received = true, .synced = true}},
        {"a ready bit without synchronisation", "7 13 2 0 0 ", std::nullopt},
        {"name with its trailing blank kept", "7 13 3 8 0 EUROPA+ ",
         FmRds{.received = true, .synced = true, .ps = "EUROPA+ "}},
        {"name length without the ready bit", "7 13 1 8 0 EUROPA+ ", std::nullopt},
        {"name and text", "7 13 7 4 5 ROCKhello",
         FmRds{.received = true, .synced = true, .radioTextReady = true, .ps = "ROCK", .radioText = "hello"}},
        {"text bytes without the text bit", "7 13 3 4 5 ROCKhello", std::nullopt},
        {"length mismatch", "7 13 7 8 10 " + repeat("x", 17), std::nullopt},
        {"one byte too many", "7 13 7 4 5 ROCKhello!", std::nullopt},
        {"two blanks in a row", "7 13  7 4 5 ROCKhello", std::nullopt},
        {"leading blank", " 7 13 0 0 0 ", std::nullopt},
        {"tab in the head", "7\t13 0 0 0 ", std::nullopt},
        {"byte 0x7F in the head", "7 13\x7f 0 0 0 ", std::nullopt},
        {"another command", "7 4 0 0 0 ", std::nullopt},
        {"flags out of range", "7 13 8 0 0 ", std::nullopt},
        {"name length out of range", "7 13 3 25 0 " + repeat("x", 25), std::nullopt},
        {"text length out of range", "7 13 5 0 193 " + repeat("x", 193), std::nullopt},
        {"a word that is no number", "7 13 1 a 0 ", std::nullopt},
        {"name of 9 characters", "7 13 3 9 0 " + repeat("x", 9), std::nullopt},
        {"text of 64 characters", "7 13 5 0 64 " + repeat("t", 64),
         FmRds{.received = true, .synced = true, .radioTextReady = true, .radioText = repeat("t", 64)}},
        {"text of 65 characters", "7 13 5 0 65 " + repeat("t", 65), std::nullopt},
        {"zero byte in the tail", "7 13 3 4 0 AB" + std::string(1, '\0') + "C", std::nullopt},
        {"8 Cyrillic letters", "7 13 3 16 0 " + cyrillic8,
         FmRds{.received = true, .synced = true, .ps = cyrillic8}},
        {"12 Cyrillic letters", "7 13 3 24 0 " + cyrillic12, std::nullopt},
        {"cut UTF-8 sequence", "7 13 3 1 0 \xD0", std::nullopt},
        {"sequence split between name and text", "7 13 7 1 1 \xD0\x96", std::nullopt},
        {"overlong form", "7 13 3 2 0 \xC0\xAF", std::nullopt},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE attaches the case name to any failure inside this iteration.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeRdsSnapshot(bytes(c.frame)), c.expected);
    }
}

// Only the head words are split, so blanks inside the name survive. The length counts bytes:
// "Радио" is 10 bytes for 5 letters. Names are capped at 8 characters and 24 bytes.
TEST(PresetNameFrame, JudgesTheHeadTheLengthAndTheName) {
    struct Case {
        const char* what;
        std::string frame;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"empty name", "7 4 3 101.30 0 ", ""},
        {"declared 5, four bytes follow", "7 4 3 101.30 5 Rock", std::nullopt},
        {"name with a blank", "7 4 2 101.7 10 Радио", "Радио"},
        {"name with blanks inside", "7 4 2 101.7 7 A B C D", "A B C D"},
        {"9 characters", "7 4 2 101.7 9 123456789", std::nullopt},
        {"length above 24", "7 4 2 101.7 25 " + repeat("x", 25), std::nullopt},
        {"no name length", "7 4 3 101.30", std::nullopt},
        {"another command", "7 5 3 101.30 0 ", std::nullopt},
        {"zero byte", "7 4 3 101.30 1 " + std::string(1, '\0'), std::nullopt},
        {"malformed UTF-8", "7 4 3 101.30 2 \xFF\xFE", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodePresetName(bytes(c.frame)), c.expected);
    }
}

TEST(FmReplyWords, DropsNulCharactersAndSplitsOnRunsOfWhiteSpace) {
    // The explicit length of 15 keeps the embedded NUL in the string. The result shows that tabs,
    // double spaces and \r\n all separate words.
    EXPECT_EQ(fmReplyWords(std::string("\t7  5\0 101.30 \r\n", 15)),
              (std::vector<std::string>{"7", "5", "101.30"}));
    // The adjacent literals form "7 1\0" followed by "4 x". Because the NUL is removed before
    // splitting, "1" and "4" merge into "14" rather than being split apart.
    EXPECT_EQ(fmReplyWords(std::string("7 1\0"
                                       "4 x",
                                       7)),
              (std::vector<std::string>{"7", "14", "x"}));
    // A string of blanks only yields no words at all.
    EXPECT_TRUE(fmReplyWords("  ").empty());
}
