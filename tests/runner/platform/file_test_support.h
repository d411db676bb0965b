#pragma once

#include "runner/platform/linux_file_operations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zelvo::testing {

// A release catalog with no firmware yet, as a packaging run picks one.
inline const QByteArray kEmptyReleaseCatalog =
    "{\"Device\": \"Zelvo-r\", \"Type\": \"PLATFORM\", \"Release\": \"r\", \"FrimwareList\": []}";

// Notes every system call of the file operations it hands out and makes the
// one numbered `failAt` (from 0), or the first of the kind `failFirst`, fail
// with `error`. A call in `unsupported`
// always fails with its errno, as on a file system that lacks it. `onCall`,
// when set, runs before each call (to change a file from outside midway).
class SystemCallFaults {
public:
    std::shared_ptr<runner::LinuxFileOperations> files() {
        return std::make_shared<runner::LinuxFileOperations>([this](runner::SystemCall call) {
            const int index = static_cast<int>(calls.size());
            calls.push_back(call);
            if (onCall)
                onCall(call);
            if (index == failAt || (failFirst == call && count(call) == 1))
                return error;
            const auto missing = unsupported.find(call);
            return missing == unsupported.end() ? 0 : missing->second;
        });
    }

    int count(runner::SystemCall call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<runner::SystemCall> calls;
    int failAt = -1;
    std::optional<runner::SystemCall> failFirst;
    int error = EIO;
    std::map<runner::SystemCall, int> unsupported;
    std::function<void(runner::SystemCall)> onCall;
};

// A process of its own that runs `body` up to the point where the body calls
// the stop it is given, and stays there until it is killed: the hard way, so
// that it releases nothing itself.
class StoppedProcess {
public:
    using Body = std::function<void(const std::function<void()>& stop)>;

    explicit StoppedProcess(const Body& body) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            const std::function<void()> stop = [&] {
                const char reached = 1;
                if (::write(ready[1], &reached, 1) != 1)
                    ::_exit(1);
                for (;;)
                    ::pause();
            };
            try {
                body(stop);
            } catch (...) {
            }
            ::_exit(1); // ended without reaching its stop
        }
        ::close(ready[1]);
        char reached = 0;
        _stopped = _pid > 0 && ::read(ready[0], &reached, 1) == 1;
        ::close(ready[0]);
    }
    ~StoppedProcess() { kill(); }

    bool stopped() const { return _stopped; }
    void kill() {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    bool _stopped = false;
};

// A process of its own that holds an exclusive lock on a file until it is
// killed, as a publication running in another program would.
class LockHoldingProcess {
public:
    explicit LockHoldingProcess(const QString& path)
        : _process([name = QFile::encodeName(path)](const std::function<void()>& stop) {
              const int fd = ::open(name.constData(), O_RDONLY | O_CREAT, 0644);
              if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
                  stop();
          }) {}

    bool holding() const { return _process.stopped(); }
    void kill() { _process.kill(); }

private:
    StoppedProcess _process;
};

// Every message a failed publication of a release carries.
inline const std::set<std::string>& publicationMessages() {
    static const std::set<std::string> messages = {
        "Invalid firmware filename",
        "Invalid release data size",
        "Firmware file already exists with different contents; choose a new name",
        "JSON changed since selection; select it again",
        "File is empty or too large",
        "Cannot read file",
        "Catalog is being published by another process",
        "Cannot create temporary file in selected folder",
        "Cannot write temporary file",
        "Cannot finish writing file",
        "Written file verification failed",
        "Backup name already exists; retry publication",
        "Cannot save firmware; an existing file will not be replaced",
        "Saved firmware verification failed",
        "JSON changed during publication; select it again",
        "Cannot atomically replace JSON; check folder permissions or network share",
    };
    return messages;
}

// A folder's whole tree: each file's bytes, and "<folder>" for each folder,
// by path relative to the root.
inline std::map<QString, QByteArray> folderContents(const QString& root) {
    std::map<QString, QByteArray> contents;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (it.fileInfo().isDir())
            contents[base.relativeFilePath(path)] = "<folder>";
        else
            contents[base.relativeFilePath(path)] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
    }
    return contents;
}

inline void writeTestFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray testFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The names of the folder's temporary files.
inline QStringList tempFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("ZLV*")}, QDir::Files | QDir::Hidden);
}

} // namespace zelvo::testing
