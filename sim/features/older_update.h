#pragma once

#include "app/firmware/firmware_package.h"
#include "sim/sim_feature.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::sim {

// The older line's update, on the platform's side (product 6). "0 4 <code>"
// unlocks the update system ("0 1 9", or "0 1 10" for another code), "0 4"
// and "0 4 0" lock it. The preparation frame "0 8 " (lengths, CRCs, address,
// sectors) is accepted with "0 1 0" while unlocked ("0 1 15" while locked);
// each data frame "0 7 " adds its bytes to the body and is acknowledged with
// "0 1 16"; "0 10" checks the body's length and CRC ("0 1 1" or "0 1 2");
// "0 9" after a passed check restarts the platform, which comes back running
// the program it received: deciphered as its bootloader does, the program
// tells its version by its version record (olderProgramVersion), and the
// platform reports that version from then on. "0 12" while unlocked installs
// the offered bootloader ("0 1 12"), or answers "0 1 11" when it is already
// installed.
class SimOlderUpdate : public SimFeature {
public:
    static constexpr std::chrono::milliseconds kRestartDowntime{1500};

    // `cipher`: the key and IV its bootloader deciphers an update with.
    SimOlderUpdate(std::string unlockCode, LegacyFirmwareCipher cipher);

    // What the preparation frame told.
    struct Preparation {
        uint32_t binLength = 0, bodyLength = 0, bodyCrc = 0, binCrc = 0, address = 0;
        uint8_t firstSector = 0, sectorCount = 0;
    };

    bool unlocked = false;
    std::optional<Preparation> preparation;
    std::vector<uint8_t> body;
    // Every data frame received, whole.
    std::vector<std::vector<uint8_t>> dataFrames;
    bool checked = false;
    int restarts = 0;

    // Faults, each until cleared.
    bool refuseUnlock = false;
    // The preparation is answered with this notice (15 or 19) instead.
    std::optional<int> refusePreparationWith;
    // The data frame of this index (from 0) is not acknowledged.
    std::optional<size_t> loseAcknowledgementOf;
    // The data frame of this index is answered with notice 20.
    std::optional<size_t> deliveryFailureAt;
    // The check fails whatever was received.
    bool failCheck = false;
    // The bootloader update fails ("0 1 13").
    bool failBootloader = false;
    void clearFaults();

private:
    void preparationFrame(std::span<const uint8_t> frame, SimContext& context);
    void dataFrame(std::span<const uint8_t> frame, SimContext& context);
    void check(SimContext& context);
    void restart(SimContext& context);
    void bootloader(SimContext& context);

    std::string _unlockCode;
    LegacyFirmwareCipher _cipher;
};

// Where a program of the older line built for the simulated platform tells
// its version: this marker, the version text and a NUL, anywhere in the
// program.
inline constexpr std::string_view kOlderVersionMarker = "ZLVR-VERSION:";
// The version a program tells; nothing when it has no version record.
std::optional<std::string> olderProgramVersion(std::span<const uint8_t> program);

} // namespace zelvo::sim
