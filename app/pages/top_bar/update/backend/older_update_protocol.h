#pragma once

#include "app/components/preferences/preferences_store.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The older line's update exchange on section 0: the platform's notices come
// as "0 1 <code>" (the codes are the numbers of `UpdateStatus`), the tool's
// commands are "0 4" (unlock and lock), "0 8" (preparation), "0 7" (data),
// "0 10" (check), "0 9" (restart) and "0 12" (bootloader update).

namespace olderUpdate {

inline constexpr int64_t kNoticeCommand = 1;

inline constexpr std::string_view kLockCommand = "0 4";
inline constexpr std::string_view kLockAfterBootloaderCommand = "0 4 0";
inline constexpr std::string_view kCheckCommand = "0 10";
inline constexpr std::string_view kRestartCommand = "0 9";
inline constexpr std::string_view kBootloaderCommand = "0 12";
// What the console and every log show in place of the unlock command.
inline constexpr std::string_view kUnlockMask = "0 4 ******";

inline constexpr size_t kFrameSize = 64;
inline constexpr size_t kFramePayload = 58;
inline constexpr size_t kFramePayloadAt = 4;
// The header stays with the tool; the body behind it goes to the platform.
inline constexpr size_t kHeaderSize = 256;

// How long the platform may take to answer each step. Unlocking is a plain
// reply; preparing erases the program's flash sectors (up to 896 KiB), the
// check reads the whole program back; each data frame is acknowledged as it
// is stored.
inline constexpr std::chrono::milliseconds kUnlockTimeout{3000};
inline constexpr std::chrono::milliseconds kPreparationTimeout{30000};
inline constexpr std::chrono::milliseconds kAcknowledgementTimeout{1000};
inline constexpr std::chrono::milliseconds kCheckTimeout{10000};
// The countdown after the check passed: its progress steps a tenth a
// second from 0, and the tick after the last step sends the restart.
inline constexpr int kRestartCountdownSeconds = 10;
inline constexpr std::chrono::milliseconds kRestartCountdownStep{1000};
// After the restart its bootloader puts the received program in place and
// starts it: the platform is off the link for that long at most. A link still
// down after this is lost, not a restart.
inline constexpr std::chrono::milliseconds kRestartAwayLimit{60000};
// The platform reports a bootloader update's result within this time.
inline constexpr std::chrono::milliseconds kBootloaderUpdateTimeout{60000};

} // namespace olderUpdate

// The code that unlocks the platform's update system: six decimal digits,
// the same in the tool and in the platform. It is a setting; an entry the
// user has not set gives the value the platforms leave the factory with. It
// is never shown, logged or written to the console.
inline constexpr const char* kUnlockCodeEntry = "firmware.unlockCode";
inline constexpr const char* kDefaultUnlockCode = "473915";
// The code from the store, or nothing when the entry is not six decimal digits.
std::optional<std::string> readUnlockCode(const PreferencesStore& store);
std::string unlockCommand(const std::string& code);

// What the tool reads of an update file's text header: the BIN length, the
// CRC-32 of the BIN filled to whole 256-byte blocks, the program's flash
// address and the sectors to erase.
struct OlderUpdateHeader {
    uint32_t binLength = 0;
    uint32_t binCrc = 0;
    uint32_t address = 0;
    uint8_t firstSector = 0;
    uint8_t sectorCount = 0;
};

// Reads bytes 1 to 249 of the file split at "*", blanks removed: parts 6 to 10
// are the values. Nothing when the file has no body behind its header, the
// text is not UTF-8, it has fewer than 11 parts, or a value is not an
// unsigned decimal of its field's width.
std::optional<OlderUpdateHeader> readOlderUpdateHeader(std::span<const uint8_t> file);

// The preparation frame "0 8 ": BIN length, body length, the body's CRC-32,
// the filled BIN's CRC-32, the address (each little-endian), first sector and
// sector count; zeros to 64 bytes.
std::vector<uint8_t> olderPreparationFrame(const OlderUpdateHeader& header, uint32_t bodyLength,
                                           uint32_t bodyCrc);

// Cuts the body of an update file into data frames "0 7 " of 58 bytes each.
// The bytes of a last, shorter frame that the body does not fill keep what
// the frame before held: the platform knows the body's length and reads no
// further.
class OlderDataFrames {
public:
    explicit OlderDataFrames(std::span<const uint8_t> file);

    bool done() const { return _position >= _file.size(); }
    // The next frame, and the file position of its last byte.
    std::vector<uint8_t> next();
    size_t lastPosition() const { return _position - 1; }
    // Whether the frame `next` gave last was a full one.
    bool lastWasFull() const { return _lastCount == olderUpdate::kFramePayload; }

private:
    std::span<const uint8_t> _file;
    std::vector<uint8_t> _frame;
    size_t _position = olderUpdate::kHeaderSize;
    size_t _lastCount = 0;
};

} // namespace zelvo
