#pragma once

#include "runner/platform/file_operations.h"

#include <QByteArray>

#include <functional>

struct stat;

namespace zelvo::runner {

// The system calls behind the file operations, for a test that makes one of
// them fail.
enum class SystemCall {
    open,
    read,
    write,
    fsync,
    close,
    stat,
    chmod,
    rename,
    renameNoReplace,
    link,
    unlink,
    flock
};

// Asked before each system call: the errno the call fails with instead of
// running, or 0 to let it run.
using SystemCallFault = std::function<int(SystemCall)>;

// The file operations on POSIX calls. Every write is flushed with fsync, and
// so is the folder of every name it adds or moves. An operation that fails
// midway undoes what it already did, so that its files are as they were.
class LinuxFileOperations : public FileOperations {
public:
    explicit LinuxFileOperations(SystemCallFault fault = {});

    QByteArray readFileLimited(const QString& path, qint64 limit, EmptyFile empty) override;
    std::unique_ptr<TempFile> createTempFileIn(const QString& folder) override;
    void writeFileVerified(const QString& path, const QByteArray& data) override;
    void writeFileAtomically(const QString& target, const QByteArray& data) override;
    void moveWithoutReplacing(const QString& from, const QString& to) override;
    void replaceKeepingBackup(const QString& target, const QString& replacement,
                              const QString& backup) override;
    void removeFile(const QString& path) override;
    void removeAbandonedTemporaries(const QString& folder) override;
    void removeSecondName(const QString& path, const QString& file) override;
    bool exists(const QString& path) override;
    std::unique_ptr<FileLock> lockExclusive(const QString& path) override;

private:
    friend class LinuxFileLock;

    // The system calls, each asking the fault first. A path holding a NUL
    // character fails with EINVAL: the call would see a different, shorter
    // path. A failed call leaves its errno.
    int open(const QString& path, int flags, unsigned mode = 0);
    long read(int fd, char* buffer, long size);
    long write(int fd, const char* data, long size);
    bool fsync(int fd);
    // Closes in any case; false when the close reported a failure.
    bool close(int fd);
    bool stat(const QString& path, struct ::stat& status);
    bool lstat(const QString& path, struct ::stat& status);
    bool fstat(int fd, struct ::stat& status);
    bool chmod(const QString& path, unsigned mode);
    bool rename(const QString& from, const QString& to);
    bool renameWithoutReplacing(const QString& from, const QString& to);
    bool link(const QString& from, const QString& to);
    bool unlink(const QString& path);
    bool flock(int fd, int operation);

    bool injected(SystemCall call);
    static bool encode(const QString& path, QByteArray& encoded);
    // Flushes the folder that holds `path`, so that a name added, moved or
    // removed there survives a power cut.
    bool syncFolderOf(const QString& path);
    // A name "ZLV<unique>.tmp" free in `folder` at the time of asking.
    QString freeTempName(const QString& folder);
    // Locks the new temporary file `fd` at `path`. False when a sweep took
    // the file between its creation and the lock: the sweep removes it.
    bool holdTemporary(int fd, const QString& path);
    // Removes the temporary file at `path` when nothing holds it.
    void removeIfAbandoned(const QString& path);

    SystemCallFault _fault;
};

} // namespace zelvo::runner
