#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>

namespace zelvo::runner {

// Why a file operation failed. Each kind carries the English text that the
// channels reply unless they name the failure in their own words; those of
// the firmware file channel are its messages (engine::firmware_file_messages).
enum class FileFailure {
    cannotRead,         // kCannotReadFile
    emptyOrTooLarge,    // kEmptyOrTooLarge
    cannotCreateTemp,   // kCannotCreateTemporary
    cannotWriteTemp,    // kCannotWriteTemporary
    cannotFinishWrite,  // kCannotFinishWriting
    verificationFailed, // kWrittenFileUnverified
    cannotMove,         // "Cannot move file"
    cannotReplace,      // "Cannot replace file"
    cannotRemove,       // "Cannot remove file"
    locked,             // "File is locked by another process"
    cannotLock,         // "Cannot lock file"
};

const char* fileFailureText(FileFailure failure);

class FileError : public std::runtime_error {
public:
    explicit FileError(FileFailure failure)
        : std::runtime_error(fileFailureText(failure)), _failure(failure) {}
    FileFailure failure() const { return _failure; }

private:
    FileFailure _failure;
};

// An exclusive lock on a lock file; released, and its file removed, when
// destroyed. It must not outlive the operations that took it.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// A temporary file "ZLV<unique>.tmp" that createTempFileIn made. While this
// object lives the file is held: no sweep (removeAbandonedTemporaries), in
// this process or another, takes it for one left behind. Destroying it lets go
// of the file and nothing more; moving or removing it is the caller's.
class TempFile {
public:
    explicit TempFile(QString path) : _path(std::move(path)) {}
    virtual ~TempFile() = default;
    const QString& path() const { return _path; }

private:
    QString _path;
};

enum class EmptyFile { refused, allowed };

// The file operations of the native file services. Every failure throws
// FileError, and an operation that fails leaves the files it touched as they
// were. Paths are absolute or relative to the working folder.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // The whole content of a regular file. Its size is checked before anything
    // is read: above `limit`, or empty unless `empty` allows it, fails with
    // `emptyOrTooLarge`; anything else that goes wrong with `cannotRead`.
    virtual QByteArray readFileLimited(const QString& path, qint64 limit,
                                       EmptyFile empty = EmptyFile::refused) = 0;

    // Creates an empty file "ZLV<unique>.tmp" in `folder` that did not exist
    // before, and holds it.
    virtual std::unique_ptr<TempFile> createTempFileIn(const QString& folder) = 0;

    // Writes `data` as the whole content of `path` (created or truncated),
    // flushes it to the disk, then reads it back and compares. A failed
    // read-back passes its own failure on.
    virtual void writeFileVerified(const QString& path, const QByteArray& data) = 0;

    // Puts `data` at `target` so that a reader only ever sees the old content
    // or the new one, whole: written to a temporary file in the target's
    // folder and verified, then moved over the target (a new target is never
    // put over a file that appeared meanwhile).
    virtual void writeFileAtomically(const QString& target, const QByteArray& data) = 0;

    // Moves `from` to `to` in one step and never replaces a file at `to`;
    // `to`'s folder is flushed.
    virtual void moveWithoutReplacing(const QString& from, const QString& to) = 0;

    // In one step, `replacement` takes the name `target` (and `target`'s
    // permissions) while the previous `target` file moves to `backup`, which
    // must not exist. The folder is flushed.
    virtual void replaceKeepingBackup(const QString& target, const QString& replacement,
                                      const QString& backup) = 0;

    // Removes a file; one that is already gone is no failure.
    virtual void removeFile(const QString& path) = 0;

    // Removes the temporary files "ZLV<unique>.tmp" in `folder` that nothing
    // holds: those of a run that ended, killed or cut off, before it could
    // remove them. Best effort: a file it cannot look at or remove stays, and
    // nothing fails.
    virtual void removeAbandonedTemporaries(const QString& folder) = 0;

    // Removes `path` when it is no more than another name of the file at
    // `file`. Best effort, as above.
    virtual void removeSecondName(const QString& path, const QString& file) = 0;

    // Whether anything (a file, a folder, a link) exists at `path`. A path
    // that cannot be looked at fails with `cannotRead`.
    virtual bool exists(const QString& path) = 0;

    // Takes the exclusive lock `path`, creating the file. A lock held by a
    // live process fails with `locked`; a lock file left by a process that
    // ended without releasing it is taken over.
    virtual std::unique_ptr<FileLock> lockExclusive(const QString& path) = 0;
};

// The operating system's file operations.
std::shared_ptr<FileOperations> systemFileOperations();

} // namespace zelvo::runner
