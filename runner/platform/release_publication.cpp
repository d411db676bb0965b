#include "runner/platform/release_publication.h"

#include "app/engine/file_channels.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace zelvo::runner {

namespace messages = engine::firmware_file_messages;

namespace {

const QString kLockSuffix = QStringLiteral(".publish.lock");
const QString kBackupSuffix = QStringLiteral(".bak");
const QString kRecordSuffix = QStringLiteral(".publish.pending");
// A record is a few hundred bytes; a larger file there is none of ours.
constexpr qint64 kRecordLimit = 64 * 1024;
constexpr qsizetype kDigestLength = 64;
// Characters no firmware file name may hold, on any system the release
// folder may be shared with.
const QString kForbiddenNameCharacters = QStringLiteral("<>:\"/\\|?*");
constexpr auto kFirmwareLimit = static_cast<qint64>(engine::kFirmwareFileLimit);
constexpr auto kPublishedCatalogLimit = static_cast<qint64>(engine::kFirmwareCatalogLimit);

bool validFirmwareName(const QString& name) {
    if (name.isEmpty() || name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : kForbiddenNameCharacters)
        if (name.contains(c))
            return false;
    return QFileInfo(name).fileName() == name;
}

bool sizeWithin(const QByteArray& bytes, qint64 limit) {
    return !bytes.isEmpty() && bytes.size() <= limit;
}

QString fileIn(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool isDigest(const QByteArray& text) {
    if (text.size() != kDigestLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// What a publication is about to place, written durably before the firmware
// file takes its name and removed once the catalog is replaced or the
// publication has cleaned up after itself. A record found by the next
// publication was left by one that died in between.
struct PlacementRecord {
    QString folder;      // the release folder, as its canonical path
    QString name;        // the firmware file's plain name in it
    QByteArray catalog;  // SHA-256 (hex) of the catalog content it was given
    QByteArray firmware; // SHA-256 (hex) of the firmware bytes it placed

    QByteArray encoded() const {
        return QJsonDocument(QJsonObject{{QStringLiteral("folder"), folder},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("catalog"), QString::fromLatin1(catalog)},
                                         {QStringLiteral("firmware"), QString::fromLatin1(firmware)}})
            .toJson(QJsonDocument::Compact);
    }

    // Nothing for a record that is not whole and well-formed: its name must
    // be a plain firmware file name, so that it can only ever mean a file of
    // the release folder.
    static std::optional<PlacementRecord> parse(const QByteArray& bytes) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        const QJsonObject object = document.object();
        PlacementRecord record{object.value(QStringLiteral("folder")).toString(),
                               object.value(QStringLiteral("name")).toString(),
                               object.value(QStringLiteral("catalog")).toString().toLatin1(),
                               object.value(QStringLiteral("firmware")).toString().toLatin1()};
        if (!QFileInfo(record.folder).isAbsolute() || !validFirmwareName(record.name) ||
            !isDigest(record.catalog) || !isDigest(record.firmware))
            return std::nullopt;
        return record;
    }
};

// Runs one step; its file failure becomes the publication's failure, with
// the step's own message when it has one.
template <class Step> auto step(Step&& run, const char* message = nullptr) {
    try {
        return run();
    } catch (const FileError& e) {
        throw ReleaseError(message ? message : e.what());
    }
}

class Publication {
public:
    Publication(FileOperations& files, const QString& folder, const QString& catalog, const QString& name,
                const QByteArray& original, const QByteArray& updated, const QByteArray& bytes)
        : _files(files), _folder(folder), _catalog(catalog), _name(name), _original(original),
          _updated(updated), _bytes(bytes) {}

    PublishedRelease run() {
        if (!validFirmwareName(_name))
            throw ReleaseError(messages::kInvalidFirmwareName);
        if (!sizeWithin(_bytes, kFirmwareLimit) || !sizeWithin(_original, kPublishedCatalogLimit) ||
            !sizeWithin(_updated, kPublishedCatalogLimit))
            throw ReleaseError(messages::kInvalidReleaseSize);
        _target = fileIn(_folder, _name);
        if (readCatalog() != _original)
            throw ReleaseError(messages::kCatalogChangedSinceSelection);
        _lock = step([&] { return _files.lockExclusive(_catalog + kLockSuffix); }, messages::kCatalogBusy);
        try {
            // A firmware file found under this name may be one that a dead
            // publication left: it goes before the name is judged.
            removeLeftovers();
            // Another publication may have replaced the catalog between the
            // comparison above and the lock.
            if (readCatalog() != _original)
                throw ReleaseError(messages::kCatalogChangedDuringPublication);
            const bool targetExisted = step([&] { return _files.exists(_target); });
            if (targetExisted &&
                step([&] { return _files.readFileLimited(_target, kFirmwareLimit); }) != _bytes)
                throw ReleaseError(messages::kFirmwareExists);
            const QString backup = writeFiles(targetExisted);
            _lock.reset();
            return {_target, _catalog, backup};
        } catch (...) {
            cleanUp();
            throw;
        }
    }

private:
    // What publications that were killed, or lost their machine, midway left
    // behind: temporary files nobody holds in both folders, and backups that
    // are still a second name of the catalog (made just before the catalog's
    // replacement), and the firmware file of a placement record left
    // behind. The lock keeps every other publication of this catalog out; a
    // temporary of a live publication of another catalog is held.
    void removeLeftovers() {
        settleDeadPlacement();
        const QFileInfo catalog(_catalog);
        const QDir catalogFolder = catalog.absoluteDir();
        _files.removeAbandonedTemporaries(catalogFolder.path());
        if (QFileInfo(_folder).absoluteFilePath() != catalogFolder.absolutePath())
            _files.removeAbandonedTemporaries(_folder);
        const QString backups = catalog.fileName() + QStringLiteral(".ZLV*.tmp") + kBackupSuffix;
        for (const QString& name : catalogFolder.entryList({backups}, QDir::Files | QDir::Hidden))
            _files.removeSecondName(catalogFolder.filePath(name), _catalog);
    }

    // The clean-up that a publication which died after recording its
    // placement could not run: while the catalog is still the content it was
    // given, no catalog lists the file it placed, and that file goes, if it
    // still holds exactly the bytes placed (a file put there since stays).
    // Once the catalog differs the file stays: it may be listed. A record
    // that cannot be read or parsed, or that is of another release folder,
    // removes nothing. The record goes in every case.
    void settleDeadPlacement() {
        const QString path = recordPath();
        try {
            if (!_files.exists(path))
                return;
        } catch (const FileError&) {
            return;
        }
        try {
            const std::optional<PlacementRecord> record =
                PlacementRecord::parse(_files.readFileLimited(path, kRecordLimit));
            if (record && record->folder == canonicalFolder()) {
                const QString target = fileIn(_folder, record->name);
                if (digestOf(_files.readFileLimited(_catalog, kPublishedCatalogLimit)) == record->catalog &&
                    _files.exists(target) &&
                    digestOf(_files.readFileLimited(target, kFirmwareLimit)) == record->firmware)
                    _files.removeFile(target);
            }
        } catch (const FileError&) {
        }
        try {
            _files.removeFile(path);
        } catch (const FileError&) {
        }
    }

    QString recordPath() const { return _catalog + kRecordSuffix; }
    QString canonicalFolder() const { return QFileInfo(_folder).canonicalFilePath(); }

    // Best effort: a record left behind once the catalog lists the file, or
    // once the file is gone, removes nothing.
    void clearRecord() {
        if (!_recorded)
            return;
        try {
            _files.removeFile(recordPath());
            _recorded = false;
        } catch (const FileError&) {
        }
    }

    QByteArray readCatalog() {
        return step([&] { return _files.readFileLimited(_catalog, kPublishedCatalogLimit); });
    }

    // From the new files to the catalog's replacement; gives the backup.
    QString writeFiles(bool targetExisted) {
        if (!targetExisted) {
            _tempFirmware = step([&] { return _files.createTempFileIn(_folder); });
            step([&] { _files.writeFileVerified(_tempFirmware->path(), _bytes); });
        }
        const QString catalogFolder = QFileInfo(_catalog).absolutePath();
        _tempCatalog = step([&] { return _files.createTempFileIn(catalogFolder); });
        step([&] { _files.writeFileVerified(_tempCatalog->path(), _updated); });

        // Only the probe's name is used: one that no file in the folder had.
        _probe = step([&] { return _files.createTempFileIn(catalogFolder); });
        step([&] { _files.removeFile(_probe->path()); }, messages::kCannotCreateTemporary);
        const QString backup =
            _catalog + QLatin1Char('.') + QFileInfo(_probe->path()).fileName() + kBackupSuffix;
        _probe.reset();
        if (step([&] { return _files.exists(backup); }))
            throw ReleaseError(messages::kBackupNameTaken);

        if (!targetExisted) {
            const PlacementRecord record{canonicalFolder(), _name, digestOf(_original), digestOf(_bytes)};
            step([&] { _files.writeFileAtomically(recordPath(), record.encoded()); },
                 messages::kCannotWriteTemporary);
            _recorded = true;
            step([&] { _files.moveWithoutReplacing(_tempFirmware->path(), _target); },
                 messages::kCannotSaveFirmware);
            _tempFirmware.reset();
            _placed = true;
        }
        if (step([&] { return _files.readFileLimited(_target, _bytes.size()); }) != _bytes)
            throw ReleaseError(messages::kSavedFirmwareUnverified);
        if (readCatalog() != _original)
            throw ReleaseError(messages::kCatalogChangedDuringPublication);
        step([&] { _files.replaceKeepingBackup(_catalog, _tempCatalog->path(), backup); },
             messages::kCannotReplaceCatalog);
        _tempCatalog.reset();
        clearRecord();
        return backup;
    }

    // Removes what this publication made, the firmware file it placed too:
    // with the lock held since before the catalog was last compared, no
    // other publication can have listed it. It stays only when the new
    // catalog took its place after all (a replacement that could neither
    // finish nor be undone), and when the catalog cannot be read to tell:
    // then its record stays too, and the next publication decides.
    void cleanUp() {
        for (std::unique_ptr<TempFile>* temp : {&_tempFirmware, &_tempCatalog, &_probe}) {
            if (!*temp)
                continue;
            try {
                _files.removeFile((*temp)->path());
            } catch (const FileError&) {
            }
            temp->reset();
        }
        if (_placed) {
            try {
                if (_files.readFileLimited(_catalog, kPublishedCatalogLimit) != _updated)
                    _files.removeFile(_target);
                clearRecord();
            } catch (const FileError&) {
            }
        } else {
            clearRecord();
        }
        _lock.reset();
    }

    FileOperations& _files;
    const QString& _folder;
    const QString& _catalog;
    const QString& _name;
    const QByteArray& _original;
    const QByteArray& _updated;
    const QByteArray& _bytes;
    QString _target;
    std::unique_ptr<TempFile> _tempFirmware;
    std::unique_ptr<TempFile> _tempCatalog;
    std::unique_ptr<TempFile> _probe;
    bool _placed = false;
    bool _recorded = false;
    std::unique_ptr<FileLock> _lock;
};

} // namespace

PublishedRelease publishFirmwareRelease(FileOperations& files, const QString& folder, const QString& catalog,
                                        const QString& name, const QByteArray& original,
                                        const QByteArray& updated, const QByteArray& bytes) {
    return Publication(files, folder, catalog, name, original, updated, bytes).run();
}

} // namespace zelvo::runner
