#pragma once

#include "app/pages/fm_radio/backend/radio_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Two section-7 replies carry UTF-8 text behind an ASCII head of five
// tokens, each followed by exactly one blank: the RDS snapshot
// "7 13 flags psLen rtLen <ps><radio text>" and the stored station
// "7 4 slot frequency len <name>". The text may hold blanks and any byte, so
// these frames are read from the message's raw bytes, never from its text.

// The words of a section-7 reply as the FM notifiers read it: NUL characters
// removed, trimmed, split on runs of white space.
std::vector<std::string> fmReplyWords(std::string_view text);

// A value of a reply within its documented range, both ends included.
constexpr bool fmWithin(int64_t value, int64_t low, int64_t high) {
    return value >= low && value <= high;
}

// The snapshot of an RDS frame, or nothing when any check fails (head,
// ranges, exact length, flag consistency, strict UTF-8, character limits,
// U+0000). Texts are kept exactly as sent.
std::optional<FmRds> decodeRdsSnapshot(const std::vector<uint8_t>& bytes);

// The name of a stored-station frame (possibly empty), or nothing. Only the
// head tokens 1, 2 and 5 are judged here; the slot and the frequency are the
// caller's.
std::optional<std::string> decodePresetName(const std::vector<uint8_t>& bytes);

} // namespace zelvo
