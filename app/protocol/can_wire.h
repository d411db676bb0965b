#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelvo {

// Identifier kinds; the index is part of every frame key ("0:2024").
enum class CanIdType : uint8_t { standard = 0, extended = 1 };

inline constexpr uint32_t kCanMaxStandardId = 0x7FF;
inline constexpr uint32_t kCanMaxExtendedId = 0x1FFFFFFF;
// Classic CAN carries at most eight data bytes.
inline constexpr int kCanMaxDataLength = 8;

inline constexpr uint32_t canMaxId(CanIdType type) {
    return type == CanIdType::extended ? kCanMaxExtendedId : kCanMaxStandardId;
}

// The platform's frame batch: the text head "3 0 0 ", then up to seven
// frames back to back. Each frame is a header byte (bit 0 extended, bits 1..4
// DLC as sent, 0..15; bits 5..7 of the first header only: the number of
// frames in the batch), the identifier little-endian (2 bytes standard, 4
// extended) and DLC data bytes.
inline constexpr size_t kCanBatchHeadSize = 6;
inline constexpr int kCanMaxFramesInBatch = 7;

inline int canBatchFrameCount(uint8_t firstHeader) {
    return firstHeader >> 5;
}
inline bool canHeaderExtended(uint8_t header) {
    return (header & 1) != 0;
}
inline int canHeaderDlc(uint8_t header) {
    return (header >> 1) & 15;
}
inline size_t canIdSize(bool extended) {
    return extended ? 4 : 2;
}
inline uint32_t canLittleEndianId(std::span<const uint8_t> bytes) {
    uint32_t id = 0;
    for (size_t i = bytes.size(); i-- > 0;)
        id = (id << 8) | bytes[i];
    return id;
}

// Whether a frame as read can be a classic CAN frame: DLC 0..8 and an
// identifier within its type's range.
inline bool canFrameWellFormed(CanIdType type, uint32_t id, int dlc) {
    return dlc >= 0 && dlc <= kCanMaxDataLength && id <= canMaxId(type);
}

// One frame as it stands in a batch; `data` points into the message.
struct CanWireFrame {
    CanIdType type;
    uint32_t id;
    int dlc;
    std::span<const uint8_t> data;
};

// Calls `take` for every whole frame of a batch message (head included), in
// order. Reading ends at the first frame that runs past the end of the
// message; bytes behind the last counted frame are not read. Returns the
// number of frames read.
template <class Take> int forEachCanBatchFrame(std::span<const uint8_t> message, Take&& take) {
    if (message.size() <= kCanBatchHeadSize)
        return 0;
    const int count = canBatchFrameCount(message[kCanBatchHeadSize]);
    size_t p = kCanBatchHeadSize;
    for (int k = 0; k < count; ++k) {
        if (p >= message.size())
            return k;
        const uint8_t header = message[p];
        const bool extended = canHeaderExtended(header);
        const int dlc = canHeaderDlc(header);
        const size_t idAt = p + 1, dataAt = idAt + canIdSize(extended),
                     end = dataAt + static_cast<size_t>(dlc);
        if (end > message.size())
            return k;
        take(CanWireFrame{extended ? CanIdType::extended : CanIdType::standard,
                          canLittleEndianId(message.subspan(idAt, canIdSize(extended))), dlc,
                          message.subspan(dataAt, static_cast<size_t>(dlc))});
        p = end;
    }
    return count;
}

// The identifier in upper-case hexadecimal, padded to 3 digits (standard) or
// 8 (extended); a longer number is not cut.
std::string canHexIdText(CanIdType type, uint32_t id);

} // namespace zelvo
