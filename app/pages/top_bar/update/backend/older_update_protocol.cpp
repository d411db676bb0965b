/*
 * Reads the text header of an older-line update file and builds the byte commands the tool sends
 * to the platform. readUnlockCode() and unlockCommand() give the unlock text.
 * readOlderUpdateHeader() takes the values that olderPreparationFrame() packs, with the body's
 * length and CRC, into the 64-byte preparation frame. OlderDataFrames then cuts the body after the
 * 256-byte header into 64-byte data frames, to be taken while done() is false.
 */
#include "app/pages/top_bar/update/backend/older_update_protocol.h"

#include "app/driver/command_msg.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <limits>

namespace zelvo {

namespace {

// The header text span is bytes [1, 250), so byte 0 and bytes 250 to 255 are never parsed.
constexpr size_t kHeaderTextFirst = 1;
constexpr size_t kHeaderTextEnd = 250;
constexpr size_t kHeaderParts = 11;
constexpr size_t kUnlockCodeDigits = 6;

// An empty string fails, so an empty header part never reads as zero.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits-only check rules out signs and blanks. The value is parsed as 64 bits and then
// range-checked: for uint8_t, "255" gives 255 and "256" gives nothing. Digits past 64 bits fail
// through the from_chars error.
template <class T> std::optional<T> readUnsigned(const std::string& text) {
    if (!allDigits(text))
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(value);
}

} // namespace

std::optional<std::string> readUnlockCode(const PreferencesStore& store) {
    // Only an absent entry takes the default. A set entry such as "12345", with five digits, gives
    // nothing and is not replaced by the default.
    const std::string code = store.getString(kUnlockCodeEntry).value_or(kDefaultUnlockCode);
    if (code.size() != kUnlockCodeDigits || !allDigits(code))
        return std::nullopt;
    return code;
}

std::string unlockCommand(const std::string& code) {
    return "0 4 " + code;
}

std::optional<OlderUpdateHeader> readOlderUpdateHeader(std::span<const uint8_t> file) {
    // The file must be larger than the header, so at least one body byte exists.
    if (file.size() <= olderUpdate::kHeaderSize)
        return std::nullopt;
    const auto text = file.subspan(kHeaderTextFirst, kHeaderTextEnd - kHeaderTextFirst);
    if (!checkUtf8(text.data(), text.size()).valid)
        return std::nullopt;
    // Starts with one empty part, and each '*' opens another. Blanks are dropped, so "12 34" reads
    // as 1234. Parts 0 to 5 and any after 10 are ignored.
    std::vector<std::string> parts(1);
    for (uint8_t byte : text) {
        if (byte == '*')
            parts.emplace_back();
        else if (byte != ' ')
            parts.back().push_back(static_cast<char>(byte));
    }
    if (parts.size() < kHeaderParts)
        return std::nullopt;
    const auto binLength = readUnsigned<uint32_t>(parts[6]);
    const auto binCrc = readUnsigned<uint32_t>(parts[7]);
    const auto address = readUnsigned<uint32_t>(parts[8]);
    const auto firstSector = readUnsigned<uint8_t>(parts[9]);
    const auto sectorCount = readUnsigned<uint8_t>(parts[10]);
    if (!binLength || !binCrc || !address || !firstSector || !sectorCount)
        return std::nullopt;
    return OlderUpdateHeader{*binLength, *binCrc, *address, *firstSector, *sectorCount};
}

std::vector<uint8_t> olderPreparationFrame(const OlderUpdateHeader& header, uint32_t bodyLength,
                                           uint32_t bodyCrc) {
    // Layout: bytes 0 to 3 are "0 8 ", 4 to 23 are five little-endian 32-bit values, and 24 and 25
    // are the sectors. Bytes 26 to 63 stay zero.
    std::vector<uint8_t> frame(olderUpdate::kFrameSize, 0);
    constexpr std::string_view head = "0 8 ";
    std::copy(head.begin(), head.end(), frame.begin());
    qToLittleEndian<uint32_t>(header.binLength, frame.data() + 4);
    qToLittleEndian<uint32_t>(bodyLength, frame.data() + 8);
    qToLittleEndian<uint32_t>(bodyCrc, frame.data() + 12);
    qToLittleEndian<uint32_t>(header.binCrc, frame.data() + 16);
    qToLittleEndian<uint32_t>(header.address, frame.data() + 20);
    frame[24] = header.firstSector;
    frame[25] = header.sectorCount;
    return frame;
}

OlderDataFrames::OlderDataFrames(std::span<const uint8_t> file)
    : _file(file), _frame(olderUpdate::kFrameSize, 0) {
    constexpr std::string_view head = "0 7 ";
    std::copy(head.begin(), head.end(), _frame.begin());
}

// Copies up to 58 body bytes to frame bytes 4 to 61, and bytes 62 and 63 stay zero. For a 356-byte
// file, the first call takes bytes 256 to 313 and the second takes 314 to 355, leaving position
// 356 and done() true. The second frame's bytes 46 to 61 still hold the first frame's data.
std::vector<uint8_t> OlderDataFrames::next() {
    _lastCount = std::min(olderUpdate::kFramePayload, _file.size() - _position);
    const auto from = _file.begin() + static_cast<std::ptrdiff_t>(_position);
    std::copy(from, from + static_cast<std::ptrdiff_t>(_lastCount),
              _frame.begin() + static_cast<std::ptrdiff_t>(olderUpdate::kFramePayloadAt));
    _position += _lastCount;
    // A copy of the buffer is returned, so later calls do not change frames already handed out.
    return _frame;
}

} // namespace zelvo
