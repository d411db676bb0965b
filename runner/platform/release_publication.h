#pragma once

#include "runner/platform/file_operations.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zelvo::runner {

// What a publication wrote.
struct PublishedRelease {
    QString firmware; // the firmware file in the release folder
    QString catalog;  // the catalog, now with the new content
    QString backup;   // the previous catalog
};

// A failed publication, with its one English message.
class ReleaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts the firmware file `name` into `folder` and replaces the catalog with
// `updated`, keeping the previous catalog as "<catalog>.ZLV<…>.tmp.bak".
// `original` is the catalog as the caller read it: a catalog that changed
// since is never replaced. Publications of one catalog exclude each other
// through "<catalog>.publish.lock", across processes. The firmware file is
// written and verified before the catalog is touched and never put over
// another file; an existing file with the same bytes is used as it is.
// The catalog is compared again once the lock is held, before anything is
// placed, so that a publication that lost the race for it places nothing.
// On failure nothing this call made is left behind, the firmware file it
// placed included, unless `updated` took the catalog's place after all (it
// lists the file); a firmware file that existed before is never removed.
// What a publication killed midway left in the two folders is removed by the
// next one, which takes the lock, before it looks at the firmware file's
// name: its temporary files, and the firmware file it placed while the
// catalog is still the content it was given (a record
// "<catalog>.publish.pending", written before the file takes its name, tells
// which file and which bytes; only a file of the same release folder with
// exactly those bytes is removed).
PublishedRelease publishFirmwareRelease(FileOperations& files, const QString& folder, const QString& catalog,
                                        const QString& name, const QByteArray& original,
                                        const QByteArray& updated, const QByteArray& bytes);

} // namespace zelvo::runner
