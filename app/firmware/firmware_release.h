#pragma once

#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_package.h"

#include <QString>

#include <vector>

namespace zelvo {

inline constexpr int kFirmwareFilenameLimit = 180;
inline constexpr int kReleaseNameLimit = 200;
inline constexpr int kReleaseDescriptionLimit = 20'000;
inline constexpr const char* kFirmwareFileExtension = ".zfw";

// A release checked against its catalog, ready to publish.
struct FirmwareReleasePlan {
    FirmwareCatalog catalog;
    // The new catalog JSON, UTF-8.
    std::vector<uint8_t> updated;
    // The update file.
    std::vector<uint8_t> bytes;
    // The update file's name, with its extension.
    QString name;
};

// The characters a file name may not hold: < > : " / \ | ? * and the
// control characters.
bool isForbiddenInFirmwareFilename(QChar c);

// The trimmed name with ".zfw" added unless it ends so in any case. Throws a
// format failure for a name that is empty, longer than 180 characters, holds
// a character a file name may not have, ends with a full stop, or starts with
// a reserved device name.
QString firmwareFilename(const QString& text);

// Checks the release against the catalog and writes the catalog's new text
// with the release's entry first; nothing else of the catalog changes. Throws
// the format failure of the first check that fails. Touches no file.
FirmwareReleasePlan prepareFirmwareRelease(const QString& folderUrl, const FirmwareCatalog& catalog,
                                           const QString& description, const QString& fileName,
                                           const QString& releaseName, const FirmwarePackage& package);

// The Russian text of a message the program's firmware file channel replies
// with (a publication's failures and those of opening, saving and showing
// files); any other text is returned as it is.
QString firmwareReleaseErrorMessage(const QString& message);

} // namespace zelvo
