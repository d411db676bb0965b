// Kills publications of a release at random moments and counts what they
// leave behind:
//
//   publication_kills FOLDER [KILLS] [SEED]
//
// FOLDER (made empty first) gets a catalog and a release folder. Each round
// publishes one new release in a child process and kills it with SIGKILL a
// random time after its start, up to a little more than a whole publication
// takes, so that some finish. After each round the catalog must be whole
// (one of the two versions the round knew) and every release it lists must be
// in the release folder with its bytes. At the end it counts the files that
// neither the catalog, a release it lists nor a backup of a finished
// publication explains, and the rounds killed with their firmware file in
// place while the catalog did not list it yet. A last publication, not
// killed, shows what survives the next one.
#include "runner/platform/linux_file_operations.h"
#include "runner/platform/release_publication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zelvo::runner;

namespace {

constexpr int kDefaultKills = 400;
constexpr int kCalibrationRuns = 5;
// Kills come at most this much later than a whole publication takes.
constexpr double kKillWindow = 1.25;
// An update file of the largest size there is, as real releases are.
constexpr qsizetype kFirmwareSize = 1'048'832;

struct Campaign {
    QString root;
    QString catalog;
    QString releases;
};

QByteArray firmwareOf(int release) {
    QByteArray bytes(kFirmwareSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31 + release * 7) & 0xFF);
    return bytes;
}

QString nameOf(int release) {
    return QStringLiteral("fw-%1.zfw").arg(release);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "publication_kills: cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

// The catalog lists one release a line.
QByteArray withRelease(const QByteArray& catalog, int release) {
    return catalog + "release " + nameOf(release).toUtf8() + "\n";
}

QStringList listed(const QByteArray& catalog) {
    QStringList names;
    for (const QByteArray& line : catalog.split('\n'))
        if (line.startsWith("release "))
            names << QString::fromUtf8(line.mid(8));
    return names;
}

bool publish(const Campaign& c, int release, const QByteArray& original) {
    LinuxFileOperations files;
    try {
        publishFirmwareRelease(files, c.releases, c.catalog, nameOf(release), original,
                               withRelease(original, release), firmwareOf(release));
        return true;
    } catch (const ReleaseError& e) {
        std::fprintf(stderr, "publication %d failed: %s\n", release, e.what());
        return false;
    }
}

void reset(const Campaign& c) {
    QDir(c.root).removeRecursively();
    if (!QDir().mkpath(c.releases)) {
        std::fprintf(stderr, "publication_kills: cannot make %s\n", qPrintable(c.releases));
        std::exit(2);
    }
    writeFile(c.catalog, "catalog\n");
}

// How long a child takes from its start to the end of its publication here,
// as the median of a few.
std::chrono::microseconds publicationTime(const Campaign& c) {
    reset(c);
    std::vector<std::chrono::microseconds> times;
    for (int run = 1; run <= kCalibrationRuns; ++run) {
        const QByteArray original = fileBytes(c.catalog);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(publish(c, run, original) ? 0 : 1);
        ::waitpid(child, nullptr, 0);
        times.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

bool releaseThere(const Campaign& c, const QString& name) {
    return fileBytes(c.releases + QLatin1Char('/') + name) == firmwareOf(name.mid(3).chopped(4).toInt());
}

// Whether `path` is another name of the catalog's own file.
bool secondNameOfCatalog(const Campaign& c, const QString& path) {
    struct ::stat a {
    }, b{};
    return ::lstat(QFile::encodeName(path).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(c.catalog).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Every file that no release the catalog lists, no backup of a finished
// publication and not the catalog itself explains.
Leftovers leftovers(const Campaign& c) {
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: publication_kills FOLDER [KILLS] [SEED]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int kills = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultKills;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const Campaign c{root, root + QStringLiteral("/FrimwareList.json"), root + QStringLiteral("/releases")};

    const std::chrono::microseconds whole = publicationTime(c);
    reset(c);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, static_cast<long>(whole.count() * kKillWindow));

    int killed = 0, finished = 0, torn = 0, lost = 0, mostLeftovers = 0, orphaned = 0;
    int release = 0;
    while (killed < kills) {
        ++release;
        const QByteArray original = fileBytes(c.catalog);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0)
            ::_exit(publish(c, release, original) ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status))
            ++killed;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++finished;

        const QByteArray now = fileBytes(c.catalog);
        if (now != original && now != withRelease(original, release))
            ++torn;
        if (now == withRelease(original, release) && !releaseThere(c, nameOf(release)))
            ++lost;
        // Killed with its firmware file in place and the catalog not yet
        // replaced: the file is the next round's to remove.
        if (now == original && QFileInfo::exists(c.releases + QLatin1Char('/') + nameOf(release)))
            ++orphaned;
        mostLeftovers = std::max(mostLeftovers, leftovers(c).files);
    }
    // No round touches the releases of the rounds before: one last look at
    // them all.
    for (const QString& name : listed(fileBytes(c.catalog)))
        if (name != nameOf(release) && !releaseThere(c, name))
            ++lost;

    const Leftovers end = leftovers(c);
    const int listedReleases = static_cast<int>(listed(fileBytes(c.catalog)).size());
    const bool lastPublished = publish(c, release + 1, fileBytes(c.catalog));
    const Leftovers afterNext = leftovers(c);

    std::printf("a child's publication takes %lld us here; kills at random within %.2f times that\n",
                static_cast<long long>(whole.count()), kKillWindow);
    std::printf("publications killed: %d, finished before their kill: %d\n", killed, finished);
    std::printf("catalogs torn: %d\nreleases lost: %d (of %d listed)\n", torn, lost, listedReleases);
    std::printf("killed with their firmware file in place and no catalog listing it: %d\n", orphaned);
    const auto report = [](const char* when, const Leftovers& l) {
        std::printf("left %s: %d files, %lld bytes; of them temporaries %d (%lld bytes), unlisted firmware "
                    "files %d\n",
                    when, l.files, static_cast<long long>(l.bytes), l.temporaries,
                    static_cast<long long>(l.temporaryBytes), l.unlisted);
    };
    report("after the last kill", end);
    std::printf("most files left at once: %d\n", mostLeftovers);
    report(lastPublished ? "after one more publication" : "after one more publication, which failed",
           afterNext);
    for (const QString& name : afterNext.names.mid(0, 10))
        std::printf("  %s\n", qPrintable(name));
    return torn == 0 && lost == 0 ? 0 : 1;
}
