#include "runner/platform/release_publication.h"

#include "app/engine/file_channels.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace zelvo::runner {

namespace {

const QString kLockSuffix = QStringLiteral(".publish.lock");
const QString kBackupSuffix = QStringLiteral(".bak");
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
            throw ReleaseError("Invalid firmware filename");
        if (!sizeWithin(_bytes, kFirmwareLimit) || !sizeWithin(_original, kPublishedCatalogLimit) ||
            !sizeWithin(_updated, kPublishedCatalogLimit))
            throw ReleaseError("Invalid release data size");
        _target = fileIn(_folder, _name);
        const bool targetExisted = step([&] { return _files.exists(_target); });
        if (targetExisted && step([&] { return _files.readFileLimited(_target, kFirmwareLimit); }) != _bytes)
            throw ReleaseError("Firmware file already exists with different contents; choose a new name");
        if (readCatalog() != _original)
            throw ReleaseError("JSON changed since selection; select it again");
        _lock = step([&] { return _files.lockExclusive(_catalog + kLockSuffix); },
                     "Catalog is being published by another process");
        removeLeftovers();
        try {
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
    // replacement). The lock keeps every other publication of this catalog
    // out; a temporary of a live publication of another catalog is held.
    void removeLeftovers() {
        const QFileInfo catalog(_catalog);
        const QDir catalogFolder = catalog.absoluteDir();
        _files.removeAbandonedTemporaries(catalogFolder.path());
        if (QFileInfo(_folder).absoluteFilePath() != catalogFolder.absolutePath())
            _files.removeAbandonedTemporaries(_folder);
        const QString backups = catalog.fileName() + QStringLiteral(".ZLV*.tmp") + kBackupSuffix;
        for (const QString& name : catalogFolder.entryList({backups}, QDir::Files | QDir::Hidden))
            _files.removeSecondName(catalogFolder.filePath(name), _catalog);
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
        step([&] { _files.removeFile(_probe->path()); }, "Cannot create temporary file in selected folder");
        const QString backup =
            _catalog + QLatin1Char('.') + QFileInfo(_probe->path()).fileName() + kBackupSuffix;
        _probe.reset();
        if (step([&] { return _files.exists(backup); }))
            throw ReleaseError("Backup name already exists; retry publication");

        if (!targetExisted) {
            step([&] { _files.moveWithoutReplacing(_tempFirmware->path(), _target); },
                 "Cannot save firmware; an existing file will not be replaced");
            _tempFirmware.reset();
            _placed = true;
        }
        if (step([&] { return _files.readFileLimited(_target, _bytes.size()); }) != _bytes)
            throw ReleaseError("Saved firmware verification failed");
        if (readCatalog() != _original)
            throw ReleaseError("JSON changed during publication; select it again");
        step([&] { _files.replaceKeepingBackup(_catalog, _tempCatalog->path(), backup); },
             "Cannot atomically replace JSON; check folder permissions or network share");
        _tempCatalog.reset();
        return backup;
    }

    // Removes what this publication made. A firmware file it placed stays
    // once the catalog no longer is the one it was given (the new content
    // may list the file), and when the catalog cannot be read to tell.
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
                if (_files.readFileLimited(_catalog, kPublishedCatalogLimit) == _original)
                    _files.removeFile(_target);
            } catch (const FileError&) {
            }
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
    std::unique_ptr<FileLock> _lock;
};

} // namespace

PublishedRelease publishFirmwareRelease(FileOperations& files, const QString& folder, const QString& catalog,
                                        const QString& name, const QByteArray& original,
                                        const QByteArray& updated, const QByteArray& bytes) {
    return Publication(files, folder, catalog, name, original, updated, bytes).run();
}

} // namespace zelvo::runner
