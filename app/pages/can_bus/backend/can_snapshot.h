#pragma once

#include "app/engine/file_channels.h"
#include "app/pages/can_bus/backend/can_model.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// A copy with its own data bytes (all of them, not cut to the DLC).
CanFrame copyCanFrame(const CanFrame& frame);
// `canHexIdText` of the frame: 3 digits standard, 8 extended, no prefix.
std::string canHexId(const CanFrame& frame);
// The first DLC data bytes (fewer when the list is shorter) as two hex digits
// each, joined by one blank.
std::string canHexData(const CanFrame& frame);

inline constexpr size_t kCanSnapshotMaxFrames = 4096;
// The file channel carries no more.
inline constexpr size_t kCanSnapshotMaxBytes = engine::kCanFileLimit;

// A failure of the snapshot format; the message is shown to the user as it is.
class CanSnapshotFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A saved list of frames: copies, in the given order, and when it was taken.
class CanSnapshot {
public:
    explicit CanSnapshot(std::vector<CanFrame> frames, std::optional<CanTimePoint> createdAt = std::nullopt);

    const std::vector<CanFrame>& frames() const { return _frames; }
    CanTimePoint createdAt() const { return _createdAt; }

    // The snapshot as the JSON text of the file. Throws CanSnapshotFormatError
    // above 4096 frames or 2 MiB.
    std::string encode() const;
    // Reads a file's text by every rule of the format, in order; throws
    // CanSnapshotFormatError with the message of the first rule that fails.
    static CanSnapshot decode(std::string_view text);

private:
    std::vector<CanFrame> _frames;
    CanTimePoint _createdAt;
};

// "2024-03-05T11:07:09.250Z", with three more digits when the microseconds
// are not zero.
std::string canUtcDateTime(CanTimePoint time);
// An ISO-8601 date with an optional time, fraction and zone ("Z" or an
// offset); without a zone the time is local. Nothing when it does not read.
std::optional<CanTimePoint> parseCanDateTime(std::string_view text);
// "Zelvo-CAN-2024-03-05T14-07-09-250.json" from the local time of `createdAt`.
std::string canSnapshotFileName(CanTimePoint createdAt);

} // namespace zelvo
