#include "runner/platform/linux_file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::runner {

namespace {

// A name collision among eight random hex digits is rare; this many in a row
// means the folder is not usable.
constexpr int kTempNameAttempts = 32;
// A lock file that is released and removed between our open and our lock
// makes us start over; this many times in a row means it is taken.
constexpr int kLockAttempts = 8;
constexpr unsigned kNewFileMode = 0666; // less the umask, as any new file
constexpr unsigned kPermissionBits = 07777;

// The file system cannot rename without replacing: renameat2 refuses the flag.
bool renameFlagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The file system, or the link protection of the system, refuses a second
// name for the file.
bool linkUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

[[noreturn]] void fail(FileFailure failure) {
    throw FileError(failure);
}

QString tempFileName() {
    const QString digits = QString::number(QRandomGenerator::global()->generate(), 16);
    return QStringLiteral("ZLV%1.tmp").arg(digits.rightJustified(8, QLatin1Char('0')).toUpper());
}

// Only names of the form tempFileName gives are ever swept.
bool isTempFileName(const QString& name) {
    constexpr qsizetype kDigits = 8;
    const QLatin1String head("ZLV"), tail(".tmp");
    if (name.size() != head.size() + kDigits + tail.size() || !name.startsWith(head) || !name.endsWith(tail))
        return false;
    for (const QChar c : QStringView(name).mid(head.size(), kDigits))
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

bool sameInode(const struct ::stat& a, const struct ::stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Holds the lock until destroyed; the file is removed while the lock is still
// held, so that nobody locks a file that is about to disappear unnoticed.
class LinuxFileLock : public FileLock {
public:
    LinuxFileLock(LinuxFileOperations* files, QString path, int fd)
        : _files(files), _path(std::move(path)), _fd(fd) {}
    ~LinuxFileLock() override {
        // A file left behind when the removal fails holds no lock: the next
        // publication takes it over.
        _files->unlink(_path);
        ::close(_fd);
    }

private:
    LinuxFileOperations* _files;
    QString _path;
    int _fd;
};

// Holds a temporary file by the lock on its descriptor: the kernel lets go of
// it when the descriptor is closed, however the process ends.
class LinuxTempFile : public TempFile {
public:
    LinuxTempFile(QString path, int fd) : TempFile(std::move(path)), _fd(fd) {}
    ~LinuxTempFile() override { ::close(_fd); }

private:
    int _fd;
};

LinuxFileOperations::LinuxFileOperations(SystemCallFault fault) : _fault(std::move(fault)) {}

std::shared_ptr<FileOperations> systemFileOperations() {
    return std::make_shared<LinuxFileOperations>();
}

bool LinuxFileOperations::injected(SystemCall call) {
    if (!_fault)
        return false;
    const int error = _fault(call);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

bool LinuxFileOperations::encode(const QString& path, QByteArray& encoded) {
    if (path.contains(QChar(0))) {
        errno = EINVAL;
        return false;
    }
    encoded = QFile::encodeName(path);
    return true;
}

int LinuxFileOperations::open(const QString& path, int flags, unsigned mode) {
    QByteArray name;
    if (injected(SystemCall::open) || !encode(path, name))
        return -1;
    int fd;
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

long LinuxFileOperations::read(int fd, char* buffer, long size) {
    if (injected(SystemCall::read))
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buffer, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    return n;
}

long LinuxFileOperations::write(int fd, const char* data, long size) {
    if (injected(SystemCall::write))
        return -1;
    ssize_t n;
    do
        n = ::write(fd, data, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    return n;
}

bool LinuxFileOperations::fsync(int fd) {
    return !injected(SystemCall::fsync) && ::fsync(fd) == 0;
}

bool LinuxFileOperations::close(int fd) {
    if (injected(SystemCall::close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    // Linux releases the descriptor even when close reports EINTR: never retry.
    return ::close(fd) == 0;
}

bool LinuxFileOperations::stat(const QString& path, struct ::stat& status) {
    QByteArray name;
    return !injected(SystemCall::stat) && encode(path, name) && ::stat(name.constData(), &status) == 0;
}

bool LinuxFileOperations::lstat(const QString& path, struct ::stat& status) {
    QByteArray name;
    return !injected(SystemCall::stat) && encode(path, name) && ::lstat(name.constData(), &status) == 0;
}

bool LinuxFileOperations::fstat(int fd, struct ::stat& status) {
    return !injected(SystemCall::stat) && ::fstat(fd, &status) == 0;
}

bool LinuxFileOperations::chmod(const QString& path, unsigned mode) {
    QByteArray name;
    return !injected(SystemCall::chmod) && encode(path, name) &&
           ::chmod(name.constData(), static_cast<mode_t>(mode)) == 0;
}

bool LinuxFileOperations::rename(const QString& from, const QString& to) {
    QByteArray a, b;
    return !injected(SystemCall::rename) && encode(from, a) && encode(to, b) &&
           ::rename(a.constData(), b.constData()) == 0;
}

bool LinuxFileOperations::renameWithoutReplacing(const QString& from, const QString& to) {
    QByteArray a, b;
    return !injected(SystemCall::renameNoReplace) && encode(from, a) && encode(to, b) &&
           ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0;
}

bool LinuxFileOperations::link(const QString& from, const QString& to) {
    QByteArray a, b;
    return !injected(SystemCall::link) && encode(from, a) && encode(to, b) &&
           ::link(a.constData(), b.constData()) == 0;
}

bool LinuxFileOperations::unlink(const QString& path) {
    QByteArray name;
    return !injected(SystemCall::unlink) && encode(path, name) && ::unlink(name.constData()) == 0;
}

bool LinuxFileOperations::flock(int fd, int operation) {
    if (injected(SystemCall::flock))
        return false;
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool LinuxFileOperations::syncFolderOf(const QString& path) {
    const int fd = open(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd);
    ::close(fd);
    return synced;
}

QString LinuxFileOperations::freeTempName(const QString& folder) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const QString path = QDir(folder).filePath(tempFileName());
        if (!exists(path))
            return path;
    }
    fail(FileFailure::cannotCreateTemp);
}

QByteArray LinuxFileOperations::readFileLimited(const QString& path, qint64 limit, EmptyFile empty) {
    // Non-blocking, so that a named pipe picked by mistake is refused below
    // instead of waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        fail(FileFailure::cannotRead);
    struct ::stat status {};
    if (!fstat(fd, status) || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fail(FileFailure::cannotRead);
    }
    const qint64 size = status.st_size;
    if (size > limit || (size == 0 && empty == EmptyFile::refused)) {
        ::close(fd);
        fail(FileFailure::emptyOrTooLarge);
    }
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const long n = read(fd, bytes.data() + done, static_cast<long>(size - done));
        if (n <= 0) { // an error, or the file shrank while it was read
            ::close(fd);
            fail(FileFailure::cannotRead);
        }
        done += n;
    }
    ::close(fd);
    return bytes;
}

std::unique_ptr<TempFile> LinuxFileOperations::createTempFileIn(const QString& folder) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const QString path = QDir(folder).filePath(tempFileName());
        const int fd = open(path, O_RDONLY | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        if (holdTemporary(fd, path))
            return std::make_unique<LinuxTempFile>(path, fd);
        ::close(fd);
        unlink(path);
    }
    fail(FileFailure::cannotCreateTemp);
}

bool LinuxFileOperations::holdTemporary(int fd, const QString& path) {
    if (!flock(fd, LOCK_EX | LOCK_NB))
        // Taken by a sweep; or a file system without locks, where no sweep
        // can take it either.
        return errno != EWOULDBLOCK;
    // A sweep that took the file and let go of it has removed it.
    struct ::stat held {
    }, named{};
    return fstat(fd, held) && lstat(path, named) && sameInode(held, named);
}

void LinuxFileOperations::removeAbandonedTemporaries(const QString& folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("ZLV*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (isTempFileName(name))
            removeIfAbandoned(dir.filePath(name));
}

void LinuxFileOperations::removeIfAbandoned(const QString& path) {
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    // A holder's lock keeps the file. The name is dropped while this lock is
    // held, and only when it still names the file that was locked.
    struct ::stat held {
    }, named{};
    if (fstat(fd, held) && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) && lstat(path, named) &&
        sameInode(held, named))
        unlink(path);
    ::close(fd);
}

void LinuxFileOperations::removeSecondName(const QString& path, const QString& file) {
    struct ::stat named {
    }, original{};
    if (lstat(path, named) && S_ISREG(named.st_mode) && named.st_nlink > 1 && stat(file, original) &&
        sameInode(named, original))
        unlink(path);
}

void LinuxFileOperations::writeFileVerified(const QString& path, const QByteArray& data) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
    if (fd < 0)
        fail(FileFailure::cannotWriteTemp);
    for (qint64 done = 0; done < data.size();) {
        const long n = write(fd, data.constData() + done, static_cast<long>(data.size() - done));
        if (n <= 0) {
            ::close(fd);
            fail(FileFailure::cannotFinishWrite);
        }
        done += n;
    }
    if (!fsync(fd)) {
        ::close(fd);
        fail(FileFailure::cannotFinishWrite);
    }
    if (!close(fd))
        fail(FileFailure::cannotFinishWrite);
    const QByteArray written =
        readFileLimited(path, data.size(), data.isEmpty() ? EmptyFile::allowed : EmptyFile::refused);
    if (written != data)
        fail(FileFailure::verificationFailed);
}

void LinuxFileOperations::writeFileAtomically(const QString& target, const QByteArray& data) {
    const QString folder = QFileInfo(target).absolutePath();
    const std::unique_ptr<TempFile> held = createTempFileIn(folder);
    const QString& temp = held->path();
    try {
        writeFileVerified(temp, data);
        if (!exists(target)) {
            moveWithoutReplacing(temp, target);
            return;
        }
        // The old file stays reachable under a second name until the new one
        // is in place and its folder flushed; dropping that name is the last
        // step, and a failure there puts the old file back.
        const QString backup = freeTempName(folder);
        replaceKeepingBackup(target, temp, backup);
        if (!unlink(backup)) {
            rename(backup, target);
            fail(FileFailure::cannotReplace);
        }
    } catch (const FileError&) {
        unlink(temp);
        throw;
    }
}

void LinuxFileOperations::moveWithoutReplacing(const QString& from, const QString& to) {
    if (renameWithoutReplacing(from, to)) {
        if (!syncFolderOf(to)) {
            renameWithoutReplacing(to, from);
            fail(FileFailure::cannotMove);
        }
        return;
    }
    if (!renameFlagUnsupported(errno))
        fail(FileFailure::cannotMove);
    // A second name, which is never put over an existing file, then the
    // first name dropped.
    if (!link(from, to))
        fail(FileFailure::cannotMove);
    if (!syncFolderOf(to) || !unlink(from)) {
        unlink(to);
        fail(FileFailure::cannotMove);
    }
}

void LinuxFileOperations::replaceKeepingBackup(const QString& target, const QString& replacement,
                                               const QString& backup) {
    struct ::stat status {};
    if (!stat(target, status) || !chmod(replacement, status.st_mode & kPermissionBits))
        fail(FileFailure::cannotReplace);
    // The backup becomes a second name of the old file, so that the target
    // name never goes missing. Where the file system has no second names the
    // old file moves to the backup, and the target is missing for the moment
    // between the two renames, but never torn.
    bool linked = true;
    if (!link(target, backup)) {
        if (!linkUnsupported(errno) || !renameWithoutReplacing(target, backup))
            fail(FileFailure::cannotReplace);
        linked = false;
    }
    if (!rename(replacement, target)) {
        if (linked)
            unlink(backup);
        else
            rename(backup, target);
        fail(FileFailure::cannotReplace);
    }
    if (!syncFolderOf(target)) {
        rename(backup, target);
        fail(FileFailure::cannotReplace);
    }
}

void LinuxFileOperations::removeFile(const QString& path) {
    if (!unlink(path) && errno != ENOENT)
        fail(FileFailure::cannotRemove);
}

bool LinuxFileOperations::exists(const QString& path) {
    struct ::stat status {};
    if (lstat(path, status))
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    fail(FileFailure::cannotRead);
}

std::unique_ptr<FileLock> LinuxFileOperations::lockExclusive(const QString& path) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool created = true;
        int fd = open(path, O_RDONLY | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = open(path, O_RDONLY);
            if (fd < 0 && errno == ENOENT) // released meanwhile
                continue;
        }
        if (fd < 0)
            fail(FileFailure::cannotLock);
        // The kernel drops this lock when its holder ends, however it ends: a
        // file that exists but can be locked was left by a run that crashed.
        if (!flock(fd, LOCK_EX | LOCK_NB)) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                fail(FileFailure::locked);
            if (created)
                unlink(path);
            fail(FileFailure::cannotLock);
        }
        // The holder may have released and removed the file between our open
        // and our lock; then this lock is on a file nobody else will open.
        struct ::stat held {
        }, named{};
        if (!fstat(fd, held)) {
            ::close(fd);
            if (created)
                unlink(path);
            fail(FileFailure::cannotLock);
        }
        if (!stat(path, named)) {
            const int error = errno;
            ::close(fd);
            if (error == ENOENT)
                continue;
            if (created)
                unlink(path);
            fail(FileFailure::cannotLock);
        }
        if (!sameInode(held, named)) {
            ::close(fd);
            continue;
        }
        return std::make_unique<LinuxFileLock>(this, path, fd);
    }
    fail(FileFailure::locked);
}

} // namespace zelvo::runner
