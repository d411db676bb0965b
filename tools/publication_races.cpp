// Starts publications of a release in pairs, both of one catalog at the same
// moment, and counts what the ones that lost the race leave behind:
//
//   publication_races FOLDER [PAIRS] [SEED] [STALLS]
//
// FOLDER (made empty first) gets a catalog and a release folder. Each pair
// is two child processes, each publishing a release of its own over the
// catalog as it was before the pair; they wait at a common start, and one
// goes at once, the other a random time later, up to as long as a whole
// publication takes, so that its steps meet every step of the first one. At
// most one of them may publish. With STALLS (a percentage), that share of the
// second one's system calls first stand still for a random time up to as
// long as a whole publication takes, as when a busy machine or a slow network
// share holds up one process between any two of its steps while the other
// runs on. After each pair the catalog must be
// whole (the one before, or it with one of the two releases) and the release
// it gained must be in the release folder with its bytes. At the end it
// counts the firmware files that no catalog lists (orphans: nothing removes
// them later) and every other file that neither the catalog, a release it
// lists nor a backup of a finished publication explains.
#include "tools/publication_campaign.h"

#include <QMap>

#include <algorithm>
#include <random>
#include <thread>

using namespace zelvo::tools;

namespace {

constexpr int kDefaultPairs = 200;

// `percent` of the calls stand still for a random time up to `longest`;
// nothing when none do.
std::function<void()> stalling(int percent, std::chrono::microseconds longest, unsigned seed) {
    if (percent <= 0)
        return {};
    return [=, random = std::mt19937(seed)]() mutable {
        if (std::uniform_int_distribution<int>(1, 100)(random) <= percent)
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<long>(0, longest.count())(random)));
    };
}

// A child that waits until the pipe `start` is closed and then for `delay`,
// then publishes `release`, its system calls slowed by `slow`; its failure's
// message comes back through the pipe it returns.
struct Racer {
    pid_t pid = -1;
    int failure = -1;
};

Racer race(const Campaign& c, int release, const QByteArray& original, const int (&start)[2],
           std::chrono::microseconds delay, const std::function<void()>& slow) {
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        ::close(out[0]);
        ::close(start[1]);
        char go = 0;
        while (::read(start[0], &go, 1) > 0) {
        }
        std::this_thread::sleep_for(delay);
        const std::string failure = publicationFailure(c, release, original, slow);
        const bool written =
            ::write(out[1], failure.data(), failure.size()) == static_cast<ssize_t>(failure.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    return {pid, out[0]};
}

// The racer's failure, or "" when it published.
QString finish(const Racer& racer) {
    QByteArray failure;
    char buffer[256];
    for (ssize_t n; (n = ::read(racer.failure, buffer, sizeof buffer)) > 0;)
        failure.append(buffer, n);
    ::close(racer.failure);
    int status = 0;
    ::waitpid(racer.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("(the child ended abnormally)");
    return QString::fromUtf8(failure);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: publication_races FOLDER [PAIRS] [SEED] [STALLS]\n");
        return 2;
    }
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultPairs;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const int stalls = argc > 4 ? std::clamp(std::atoi(argv[4]), 0, 100) : 0;
    const Campaign c(QString::fromLocal8Bit(argv[1]));
    const std::chrono::microseconds whole = publicationTime(c);
    reset(c);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> lag(0, static_cast<long>(whole.count()));

    int torn = 0, lost = 0, bothPublished = 0, nonePublished = 0;
    QMap<QString, int> failures;
    for (int pair = 1; pair <= pairs; ++pair) {
        const int first = 2 * pair - 1, second = 2 * pair;
        const QByteArray original = fileBytes(c.catalog);
        int start[2];
        if (::pipe(start) != 0) {
            std::perror("pipe");
            return 2;
        }
        const Racer a = race(c, first, original, start, {}, {});
        const Racer b = race(c, second, original, start, std::chrono::microseconds(lag(random)),
                             stalling(stalls, whole, random()));
        ::close(start[0]);
        ::close(start[1]); // both go
        const QString failureA = finish(a), failureB = finish(b);

        int published = 0;
        for (const QString& failure : {failureA, failureB}) {
            if (failure.isEmpty())
                ++published;
            else
                ++failures[failure];
        }
        bothPublished += published == 2;
        nonePublished += published == 0;
        const QByteArray now = fileBytes(c.catalog);
        if (now != original && now != withRelease(original, first) && now != withRelease(original, second))
            ++torn;
        for (const int release : {first, second})
            if (now == withRelease(original, release) && !releaseThere(c, nameOf(release)))
                ++lost;
    }

    const Leftovers end = leftovers(c);
    std::printf("a child's publication takes %lld us here; the second of a pair starts within that; "
                "%d%% of its system calls stall up to that long\n",
                static_cast<long long>(whole.count()), stalls);
    std::printf("pairs: %d; both published: %d, neither published: %d\n", pairs, bothPublished,
                nonePublished);
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        std::printf("  lost with \"%s\": %d\n", qPrintable(it.key()), it.value());
    std::printf("catalogs torn: %d\nreleases lost: %d\n", torn, lost);
    std::printf("orphans (firmware files no catalog lists): %d\n", end.unlisted);
    printLeftovers("at the end", end);
    for (const QString& name : end.names.mid(0, 10))
        std::printf("  %s\n", qPrintable(name));
    return torn == 0 && lost == 0 && bothPublished == 0 ? 0 : 1;
}
