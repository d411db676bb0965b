#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo {

// The states of an older-line update. Numbers 0 to 20 are the platform's update
// notice codes (system command 1, the code in the value); 21 to 30 are the
// tool's own steps; 31 and up are failures the tool finds itself, which no
// notice carries. The numbers are part of the enum's meaning: a notice code
// is turned into its status by number.
enum class UpdateStatus : int {
    preparationAccepted = 0,
    checkPassed = 1,
    isCorrupted = 2,
    uploadError = 3,
    uploadSucces = 4,
    platformNotice5 = 5,
    memoryChipNotFound = 6,
    platformNotice7 = 7,
    cancel = 8,
    updateSystemUnlocked = 9,
    updateSystemBlocked = 10,
    noBootloaderUpdateRequired = 11,
    bootloaderUpdatedSucces = 12,
    bootloaderUpdateFail = 13,
    notReadyForUpdate = 14,
    systemCommandsAreBlocked = 15,
    frameAccepted = 16,
    platformNotice17 = 17,
    errorClearedSpiFlashMemory = 18,
    errorWhilePreparingUpdate = 19,
    errorDelivery = 20,
    appNoUpdateRequired = 21,
    appUpdateRequired = 22,
    appDownload = 23,
    appUpload = 24,
    appUnlock = 25,
    appUpdateBootloader = 26,
    appDone = 27,
    appPreparation = 28,
    appCheck = 29,
    appDownloadError = 30,
    // The downloaded file is not the one the catalog describes: another size
    // or another CRC-32.
    appDownloadDamaged = 31,
    // The unlock code setting is not six decimal digits.
    appUnlockCodeBroken = 32,
};

// The text the update screen shows for a status, exactly as the user reads it.
std::string_view updateStatusText(UpdateStatus status);
// The status of a notice or step number, or nothing outside 0..30.
std::optional<UpdateStatus> updateStatusFromNumber(int64_t number);

// Statuses during which an update step runs and the screen shows its progress.
bool isBusyStatus(UpdateStatus status);
// Statuses that end an update without success.
bool isFailureStatus(UpdateStatus status);
// The platform's answers to a bootloader update: notices 11, 12 and 13.
bool isBootloaderResult(UpdateStatus status);

// The next action of the older line's update flow. It records the phase of the
// flow and is the download's cancel mark: `getJson` before a catalog is
// fetched, `download` once one is (and after a cancel), `cancellation` while an
// install runs. A running download stops when it finds `download`.
enum class UpdateBtnAction { getJson, download, cancellation };

std::string_view updateBtnActionText(UpdateBtnAction action);

} // namespace zelvo
