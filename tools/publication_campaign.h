// What the publication tools (publication_kills, publication_races) share: a
// folder with a catalog and a release folder, releases numbered from 1 with
// update files of the largest size, and the count of what publications left
// behind there.
#pragma once

#include "runner/platform/linux_file_operations.h"
#include "runner/platform/release_publication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zelvo::tools {

// An update file of the largest size there is, as real releases are.
constexpr qsizetype kCampaignFirmwareSize = 1'048'832;

struct Campaign {
    QString root;
    QString catalog;
    QString releases;

    // The catalog and the release folder under `root`.
    explicit Campaign(const QString& folder)
        : root(QDir(folder).absolutePath()), catalog(root + QStringLiteral("/FrimwareList.json")),
          releases(root + QStringLiteral("/releases")) {}
};

inline QByteArray firmwareOf(int release) {
    QByteArray bytes(kCampaignFirmwareSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31 + release * 7) & 0xFF);
    return bytes;
}

inline QString nameOf(int release) {
    return QStringLiteral("fw-%1.zfw").arg(release);
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The catalog lists one release a line.
inline QByteArray withRelease(const QByteArray& catalog, int release) {
    return catalog + "release " + nameOf(release).toUtf8() + "\n";
}

inline QStringList listed(const QByteArray& catalog) {
    QStringList names;
    for (const QByteArray& line : catalog.split('\n'))
        if (line.startsWith("release "))
            names << QString::fromUtf8(line.mid(8));
    return names;
}

// Publishes `release` over the catalog content `original`: the failure's
// message, or "" when it was published. `slow`, when set, runs before each
// system call of the publication.
inline std::string publicationFailure(const Campaign& c, int release, const QByteArray& original,
                                      const std::function<void()>& slow = {}) {
    runner::LinuxFileOperations files([&](runner::SystemCall) {
        if (slow)
            slow();
        return 0;
    });
    try {
        runner::publishFirmwareRelease(files, c.releases, c.catalog, nameOf(release), original,
                                       withRelease(original, release), firmwareOf(release));
        return {};
    } catch (const runner::ReleaseError& e) {
        return e.what();
    }
}

// An empty release folder and a catalog that lists nothing.
inline void reset(const Campaign& c) {
    QDir(c.root).removeRecursively();
    QFile catalog(c.catalog);
    if (!QDir().mkpath(c.releases) || !catalog.open(QIODevice::WriteOnly) ||
        catalog.write("catalog\n") != 8) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(c.catalog));
        std::exit(2);
    }
}

// How long a child takes from its start to the end of its publication here,
// as the median of a few. Its publications stay: reset the campaign after.
inline std::chrono::microseconds publicationTime(const Campaign& c) {
    constexpr int kCalibrationRuns = 5;
    reset(c);
    std::vector<std::chrono::microseconds> times;
    for (int run = 1; run <= kCalibrationRuns; ++run) {
        const QByteArray original = fileBytes(c.catalog);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(publicationFailure(c, run, original).empty() ? 0 : 1);
        ::waitpid(child, nullptr, 0);
        times.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline bool releaseThere(const Campaign& c, const QString& name) {
    return fileBytes(c.releases + QLatin1Char('/') + name) == firmwareOf(name.mid(3).chopped(4).toInt());
}

struct Leftovers {
    int files = 0;
    qint64 bytes = 0;
    // Of them: temporary files and second names of the catalog ("ZLV" in the
    // name), and firmware files no catalog lists.
    int temporaries = 0;
    qint64 temporaryBytes = 0;
    int unlisted = 0;
    QStringList names;
};

// Whether `path` is another name of the catalog's own file.
inline bool secondNameOfCatalog(const Campaign& c, const QString& path) {
    struct ::stat a {
    }, b{};
    return ::lstat(QFile::encodeName(path).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(c.catalog).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Every file that no release the catalog lists, no backup of a finished
// publication and not the catalog itself explains.
inline Leftovers leftovers(const Campaign& c) {
    Leftovers found;
    const QStringList releases = listed(fileBytes(c.catalog));
    const QFileInfo catalog(c.catalog);
    for (const QString& folder : {c.root, c.releases}) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString name = file.fileName();
            if (file.absoluteFilePath() == catalog.absoluteFilePath())
                continue;
            if (folder == c.releases && releases.contains(name))
                continue;
            if (folder == c.root && name.startsWith(catalog.fileName() + ".") && name.endsWith(".bak") &&
                !secondNameOfCatalog(c, file.absoluteFilePath()))
                continue;
            ++found.files;
            found.bytes += file.size();
            if (name.contains(QLatin1String("ZLV"))) {
                ++found.temporaries;
                found.temporaryBytes += file.size();
            } else if (folder == c.releases) {
                ++found.unlisted;
            }
            found.names << QDir(c.root).relativeFilePath(file.absoluteFilePath());
        }
    }
    return found;
}

inline void printLeftovers(const char* when, const Leftovers& l) {
    std::printf("left %s: %d files, %lld bytes; of them temporaries %d (%lld bytes), unlisted firmware "
                "files %d\n",
                when, l.files, static_cast<long long>(l.bytes), l.temporaries,
                static_cast<long long>(l.temporaryBytes), l.unlisted);
}

} // namespace zelvo::tools
