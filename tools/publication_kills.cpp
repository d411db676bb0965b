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
#include "tools/publication_campaign.h"

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zelvo::tools;

namespace {

constexpr int kDefaultKills = 400;
// Kills come at most this much later than a whole publication takes.
constexpr double kKillWindow = 1.25;

bool publish(const Campaign& c, int release, const QByteArray& original) {
    const std::string failure = publicationFailure(c, release, original);
    if (!failure.empty())
        std::fprintf(stderr, "publication %d failed: %s\n", release, failure.c_str());
    return failure.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: publication_kills FOLDER [KILLS] [SEED]\n");
        return 2;
    }
    const int kills = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultKills;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const Campaign c(QString::fromLocal8Bit(argv[1]));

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
    printLeftovers("after the last kill", end);
    std::printf("most files left at once: %d\n", mostLeftovers);
    printLeftovers(lastPublished ? "after one more publication" : "after one more publication, which failed",
                   afterNext);
    for (const QString& name : afterNext.names.mid(0, 10))
        std::printf("  %s\n", qPrintable(name));
    return torn == 0 && lost == 0 ? 0 : 1;
}
