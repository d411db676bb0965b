/*
 * Tests publishFirmwareRelease directly against the file operations layer. A publication places a
 * firmware file in a release folder and replaces the catalog, keeping the old catalog as a backup
 * beside it, while a lock file and a pending record exist only for its duration. reset rebuilds
 * the temporary folder as the catalog was chosen, and contents compares the whole tree with the
 * layout publishedBeside expects. Faults come from SystemCallFaults (failing the nth call or
 * making a call unsupported), from LinuxFileOperations hooks that edit files in the middle of a
 * run, and from child processes stopped or killed at a chosen call. Each test then checks what
 * refusal, failure, a race or a crash leaves on disk.
 */
#include "runner/platform/release_publication.h"

#include "app/engine/file_channels.h"
#include "tests/runner/platform/file_test_support.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace zelvo;
using namespace zelvo::runner;
using namespace zelvo::testing;

namespace {

// One publication's arguments; the defaults give a release that succeeds, with its firmware at
// exactly the size limit.
struct Release {
    QString folder;
    QString catalog;
    QString name = QStringLiteral("fw.zfw");
    QByteArray original = R"({"FrimwareList":[]})";
    QByteArray updated = R"({"FrimwareList":[{"name":"fw.zfw"}]})";
    // The largest update file there is.
    QByteArray bytes = QByteArray(static_cast<qsizetype>(engine::kFirmwareFileLimit), '\x5a');
};

class ReleasePublicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        release.folder = dir.filePath("releases");
        release.catalog = dir.filePath("FrimwareList.json");
        reset();
    }

    // The catalog as it was chosen, an empty release folder and nothing else.
    void reset() {
        // Removes the temporary folder itself as well, so mkpath below creates it again together
        // with the release folder.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(release.folder));
        writeTestFile(release.catalog, release.original);
    }

    std::map<QString, QByteArray> contents() const { return folderContents(dir.path()); }

    // The message of the failure, or "" when the release was published.
    static std::string failureOf(FileOperations& files, const Release& r,
                                 PublishedRelease* published = nullptr) {
        // Only a ReleaseError counts as a failure; any other exception escapes and fails the test.
        try {
            const PublishedRelease result =
                publishFirmwareRelease(files, r.folder, r.catalog, r.name, r.original, r.updated, r.bytes);
            // The result is written only on success, so a failed call leaves the caller's earlier
            // value as it was.
            if (published)
                *published = result;
        } catch (const ReleaseError& e) {
            return e.what();
        }
        return {};
    }

    // What the publication of `r` leaves beside the files in `beside`: the
    // new catalog, the old one as the backup, the firmware file; no lock, no
    // record, no temporary file.
    static std::map<QString, QByteArray> publishedBeside(const Release& r, const QString& backup,
                                                         std::map<QString, QByteArray> beside = {}) {
        // The release folder is expected as the marker "<folder>", matching how folderContents
        // lists a directory.
        beside["FrimwareList.json"] = r.updated;
        beside[QFileInfo(backup).fileName()] = r.original;
        beside["releases"] = "<folder>";
        beside["releases/" + r.name] = r.bytes;
        return beside;
    }

    std::map<QString, QByteArray> published(const QString& backup) const {
        return publishedBeside(release, backup);
    }

    // Publishes `r` in a process of its own and kills it as it is about to
    // make its `nth` call of the kind `at`.
    static void killPublication(const Release& r, SystemCall at, int nth = 1) {
        StoppedProcess killed([&](const std::function<void()>& stop) {
            int seen = 0;
            LinuxFileOperations files([&](SystemCall call) {
                if (call == at && ++seen == nth)
                    stop();
                return 0;
            });
            publishFirmwareRelease(files, r.folder, r.catalog, r.name, r.original, r.updated, r.bytes);
        });
        ASSERT_TRUE(killed.stopped());
        killed.kill();
    }

    // Killed with its firmware file in place and verified, the backup kept,
    // the catalog not yet replaced.
    static void killAfterPlacing(const Release& r) { killPublication(r, SystemCall::rename); }

    // A second release of the same catalog.
    Release nextRelease() const {
        Release next = release;
        next.name = "fw2.zfw";
        next.updated = R"({"FrimwareList":[{"name":"fw2.zfw"}]})";
        next.bytes = "second firmware";
        return next;
    }

    QTemporaryDir dir;
    Release release;
};

} // namespace

TEST_F(ReleasePublicationTest, PublishesTheFirmwareAndReplacesTheCatalogKeepingTheOldOne) {
    auto files = systemFileOperations();
    PublishedRelease result;
    ASSERT_EQ(failureOf(*files, release, &result), "");
    EXPECT_EQ(result.firmware, dir.filePath("releases/fw.zfw"));
    EXPECT_EQ(result.catalog, release.catalog);
    // The backup lives in the catalog's folder and is named after the catalog, with ".ZLV", eight
    // uppercase hex digits and ".tmp.bak" appended.
    EXPECT_TRUE(QRegularExpression(R"(^FrimwareList\.json\.ZLV[0-9A-F]{8}\.tmp\.bak$)")
                    .match(QFileInfo(result.backup).fileName())
                    .hasMatch())
        << result.backup.toStdString();
    EXPECT_EQ(QFileInfo(result.backup).absolutePath(), dir.path());
    // The tree must match exactly: no lock, no pending record and no temporary file may remain.
    EXPECT_EQ(contents(), published(result.backup));
}

TEST_F(ReleasePublicationTest, AnIdenticalFirmwareFileIsReusedAndADifferentOneRefused) {
    auto files = systemFileOperations();
    const QString target = dir.filePath("releases/fw.zfw");
    writeTestFile(target, release.bytes);
    struct ::stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &before), 0);
    PublishedRelease result;
    ASSERT_EQ(failureOf(*files, release, &result), "");
    EXPECT_EQ(result.firmware, target);
    EXPECT_EQ(contents(), published(result.backup));
    struct ::stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &after), 0);
    // The same inode shows the existing file was neither rewritten nor replaced.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the existing file is used as it is";

    for (const QByteArray& existing : {QByteArray("other bytes"), QByteArray()}) {
        reset();
        writeTestFile(target, existing);
        const auto untouched = contents();
        // An existing empty file fails the size check rather than the comparison of contents.
        EXPECT_EQ(failureOf(*files, release),
                  existing.isEmpty()
                      ? "File is empty or too large"
                      : "Firmware file already exists with different contents; choose a new name");
        EXPECT_EQ(contents(), untouched);
    }
}

TEST_F(ReleasePublicationTest, RefusedBeforeAnyFileIsTouched) {
    auto files = systemFileOperations();
    const auto untouched = contents();
    const auto with = [this](auto change) {
        Release r = release;
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        Release release;
        const char* failure;
    };
    std::vector<Case> cases;
    // Refused names: empty, a trailing dot or space, either separator, a drive prefix, the
    // characters ? * < > " |, and "..".
    for (const char* name : {"", "fw.zfw.", "fw.zfw ", "a/fw.zfw", "a\\fw.zfw", "c:fw.zfw", "fw?.zfw",
                             "fw*.zfw", "<fw>.zfw", "\"fw\".zfw", "fw|.zfw", ".."})
        cases.push_back(
            {name, with([&](Release& r) { r.name = QString::fromUtf8(name); }), "Invalid firmware filename"});
    cases.push_back({"firmware one byte over", with([](Release& r) { r.bytes.append('x'); }),
                     "Invalid release data size"});
    cases.push_back({"no firmware", with([](Release& r) { r.bytes.clear(); }), "Invalid release data size"});
    cases.push_back(
        {"no chosen catalog", with([](Release& r) { r.original.clear(); }), "Invalid release data size"});
    cases.push_back(
        {"no new catalog", with([](Release& r) { r.updated.clear(); }), "Invalid release data size"});
    // One byte over the catalog limit in the new catalog is refused like the empty cases.
    cases.push_back({"catalog over 2 MiB", with([](Release& r) {
                         r.updated =
                             QByteArray(static_cast<qsizetype>(engine::kFirmwareCatalogLimit) + 1, ' ');
                     }),
                     "Invalid release data size"});
    // The chosen bytes no longer match the catalog on disk, and this is caught before anything is
    // written.
    cases.push_back({"catalog edited since it was chosen",
                     with([](Release& r) { r.original = R"({"FrimwareList":[{"edited":true}]})"; }),
                     "JSON changed since selection; select it again"});
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(*files, c.release), c.failure) << c.name;
        EXPECT_EQ(contents(), untouched) << c.name;
    }
}

TEST_F(ReleasePublicationTest, ALockHeldByALiveProcessRefusesAndOneLeftByAKilledProcessDoesNot) {
    auto files = systemFileOperations();
    const QString lockPath = release.catalog + ".publish.lock";
    LockHoldingProcess other(lockPath);
    ASSERT_TRUE(other.holding());
    const auto whileHeld = contents();
    // A live holder makes the publication give up at once, without waiting and without changing a
    // file.
    EXPECT_EQ(failureOf(*files, release), "Catalog is being published by another process");
    EXPECT_EQ(contents(), whileHeld);

    other.kill();
    // The killed process left its lock file behind; the test needs the file to exist while no
    // process holds a lock on it.
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    PublishedRelease result;
    EXPECT_EQ(failureOf(*files, release, &result), "");
    // The stale file must not block the publication, and it is removed when the publication ends.
    EXPECT_EQ(contents(), published(result.backup)) << "the lock left behind is gone with the publication";
}

TEST_F(ReleasePublicationTest, AFailureAtAnyStepLeavesTheCatalogAndItsFolderAsTheyWere) {
    struct Case {
        const char* name;
        std::map<SystemCall, int> unsupported;
    };
    // The same walk is also run as if renameNoReplace answered EINVAL and link answered EPERM, the
    // errno a system without that call gives.
    const Case cases[] = {
        {"all calls", {}},
        {"rename cannot refuse to replace", {{SystemCall::renameNoReplace, EINVAL}}},
        {"files have one name only", {{SystemCall::link, EPERM}}},
    };
    release.bytes = "firmware";
    for (const Case& c : cases) {
        reset();
        const auto before = contents();
        SystemCallFaults clean;
        clean.unsupported = c.unsupported;
        PublishedRelease result;
        ASSERT_EQ(failureOf(*clean.files(), release, &result), "") << c.name;
        // The clean run sets how many calls each faulty run is failed at, one index per run.
        const auto steps = static_cast<int>(clean.calls.size());

        for (int step = 0; step < steps; ++step) {
            reset();
            SystemCallFaults faults;
            faults.unsupported = c.unsupported;
            faults.failAt = step;
            const std::string failure = failureOf(*faults.files(), release, &result);
            if (failure.empty()) {
                // Only what the publication can do without fails unnoticed:
                // holding a temporary file (another name is taken when the
                // check fails), and, once the catalog was replaced, the
                // removal of the lock (the file it leaves holds no lock) and
                // of the placement's record (which, the catalog now being
                // another, removes nothing).
                const SystemCall call = faults.calls.at(static_cast<size_t>(step));
                // flock, stat and unlink are the only calls whose failure may go unnoticed.
                EXPECT_TRUE(call == SystemCall::flock || call == SystemCall::stat ||
                            call == SystemCall::unlink)
                    << c.name << ": call " << step;
                // The leftover lock and record are removed before the comparison, since these
                // calls may have failed to remove them.
                QFile::remove(release.catalog + ".publish.lock");
                QFile::remove(release.catalog + ".publish.pending");
                EXPECT_EQ(contents(), published(result.backup)) << c.name << ": call " << step;
                continue;
            }
            // Every failure must be a known publication message and must restore the tree exactly.
            EXPECT_TRUE(publicationMessages().count(failure))
                << c.name << ": call " << step << ": " << failure;
            EXPECT_EQ(contents(), before) << c.name << ": call " << step << " failed with " << failure;
        }
    }
}

TEST_F(ReleasePublicationTest, APublicationThatLosesTheRaceForTheCatalogLeavesNothingOfItsOwn) {
    // The other one publishes in full between this one's comparison of the
    // catalog and its lock.
    const Release other = nextRelease();
    PublishedRelease won;
    std::string otherFailure = "never ran";
    SystemCallFaults faults;
    // The other publication runs in full inside this one's first flock call, after this one
    // compared the catalog and before it holds the lock.
    faults.onCall = [&](SystemCall call) {
        if (call == SystemCall::flock && faults.count(call) == 1)
            otherFailure = failureOf(*systemFileOperations(), other, &won);
    };
    // This one must then see the change under the lock and give up, leaving only the other's
    // publication.
    EXPECT_EQ(failureOf(*faults.files(), release), "JSON changed during publication; select it again");
    ASSERT_EQ(otherFailure, "");
    EXPECT_EQ(contents(), publishedBeside(other, won.backup));
}

TEST_F(ReleasePublicationTest, AFailedPublicationRemovesTheFirmwareFileItPlacedUnlessTheNewCatalogStands) {
    // What goes wrong, by the system call it happens at and how many calls
    // of each kind were made up to it, this one included: 0 to let the call
    // run, or its errno.
    using Counts = std::map<SystemCall, int>;
    struct Case {
        const char* name;
        std::function<int(SystemCall, const Counts&)> fault;
        const char* failure;
        bool firmwareStays;
    };
    // Writes over the catalog when the nth call of kind `at` is about to run; every call still
    // runs.
    const auto editCatalogAt = [this](SystemCall at, int nth) {
        return [this, at, nth](SystemCall call, const Counts& seen) {
            if (call == at && seen.at(call) == nth)
                writeTestFile(release.catalog, "edited meanwhile");
            return 0;
        };
    };
    const Case cases[] = {
        {"the catalog edited as the lock is taken", editCatalogAt(SystemCall::flock, 1),
         "JSON changed during publication; select it again", false},
        // The first such move puts the placement's record in place.
        {"the catalog edited as the firmware file takes its name",
         editCatalogAt(SystemCall::renameNoReplace, 2), "JSON changed during publication; select it again",
         false},
        {"the new catalog took its place, but neither its flush nor the way back worked",
         [](SystemCall call, const Counts& seen) {
             // The count guard is needed because seen.at throws for a kind not yet made.
             const int renames = seen.count(SystemCall::rename) ? seen.at(SystemCall::rename) : 0;
             // The fsync after the first rename fails, and so does the second rename, which would
             // restore the old catalog. The new catalog therefore stands, and so the firmware file
             // stays.
             return (call == SystemCall::fsync && renames == 1) ||
                            (call == SystemCall::rename && renames == 2)
                        ? EIO
                        : 0;
         },
         "Cannot atomically replace JSON; check folder permissions or network share", true},
    };
    release.bytes = "firmware";
    for (const Case& c : cases) {
        reset();
        Counts seen;
        LinuxFileOperations files([&](SystemCall call) {
            ++seen[call];
            return c.fault(call, seen);
        });
        EXPECT_EQ(failureOf(files, release), c.failure) << c.name;
        EXPECT_EQ(testFileBytes(release.folder + "/fw.zfw"), c.firmwareStays ? release.bytes : "<missing>")
            << c.name;
        // Whatever the outcome, no temporary file, lock or pending record may be left.
        EXPECT_TRUE(tempFilesIn(dir.path()).isEmpty() && tempFilesIn(release.folder).isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(release.catalog + ".publish.lock")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(release.catalog + ".publish.pending")) << c.name;
    }
}

TEST_F(ReleasePublicationTest, WhatAKilledPublicationLeavesIsGoneWithTheNextOne) {
    // Where the publication is killed: by the call it was about to make.
    struct Case {
        const char* name;
        SystemCall at;
        int nth;
    };
    // Kill points ranging from before anything is written to after the pending record is placed
    // but before the firmware file is.
    const Case cases[] = {
        {"the backup's name probed", SystemCall::unlink, 1},
        {"both temporary files written", SystemCall::renameNoReplace, 1},
        {"the firmware in place, the catalog not yet replaced", SystemCall::rename, 1},
        {"the placement recorded, the firmware not yet in place", SystemCall::renameNoReplace, 2},
    };
    release.bytes = "firmware";
    const Release next = nextRelease();
    for (const Case& c : cases) {
        reset();
        killPublication(release, c.at, c.nth);
        // A kill must leave temporaries behind and the catalog still as chosen, or the case would
        // not test cleanup.
        ASSERT_FALSE(tempFilesIn(dir.path()).isEmpty()) << c.name << ": the killed one left its temporaries";
        ASSERT_EQ(testFileBytes(release.catalog), release.original) << c.name;

        auto files = systemFileOperations();
        PublishedRelease result;
        ASSERT_EQ(failureOf(*files, next, &result), "") << c.name;
        // Matching the next release's exact layout shows that everything the killed one left was
        // removed.
        EXPECT_EQ(contents(), publishedBeside(next, result.backup)) << c.name;
    }
}

TEST_F(ReleasePublicationTest, AFirmwareFileAKilledPublicationPlacedGoesOnlyWhileNoCatalogCanListIt) {
    // A publication is killed with its firmware file in place; then, before
    // the next publication, the world may change.
    struct Case {
        const char* name;
        std::function<void(Release& next)> meanwhile;
        // Files beside the next release that stay.
        std::map<QString, QByteArray> stays;
        std::function<void()> before = {};
    };
    release.bytes = "firmware";
    const QString record = release.catalog + ".publish.pending";
    // Rewrites one field of the pending record as JSON; the ASSERT returns only from this lambda.
    const auto tamper = [&](const char* key, const QString& value) {
        QJsonObject fields = QJsonDocument::fromJson(testFileBytes(record)).object();
        ASSERT_TRUE(fields.contains(key)) << key;
        fields[key] = value;
        writeTestFile(record, QJsonDocument(fields).toJson());
    };
    // A firmware file the killed run placed is removed only when the record still matches and no
    // catalog can list it. It stays if the catalog changed, if the file's bytes changed, if it
    // existed before, or if the record points elsewhere or cannot be parsed.
    const Case cases[] = {
        {"the same release is published again", [&](Release& next) { next = release; }, {}},
        {"the release is built again, with other bytes under the same name",
         [&](Release& next) {
             next = release;
             next.bytes = "rebuilt firmware";
         },
         {}},
        {"the catalog was changed by someone else",
         [&](Release& next) {
             writeTestFile(release.catalog, "edited meanwhile");
             next.original = "edited meanwhile";
         },
         {{"releases/fw.zfw", "firmware"}}},
        {"the user put a file of other bytes in its place",
         [&](Release&) { writeTestFile(release.folder + "/fw.zfw", "the user's own"); },
         {{"releases/fw.zfw", "the user's own"}}},
        {"the file existed before the publication",
         [](Release&) {},
         {{"releases/fw.zfw", "firmware"}},
         [&] { writeTestFile(release.folder + "/fw.zfw", release.bytes); }},
        {"the record names a file outside the release folder",
         [&](Release&) {
             writeTestFile(dir.filePath("victim.zfw"), release.bytes);
             tamper("name", "../victim.zfw");
         },
         {{"victim.zfw", "firmware"}, {"releases/fw.zfw", "firmware"}}},
        {"the record names another folder",
         [&](Release&) {
             writeTestFile(dir.filePath("fw.zfw"), release.bytes);
             tamper("folder", QFileInfo(dir.path()).canonicalFilePath());
         },
         {{"fw.zfw", "firmware"}, {"releases/fw.zfw", "firmware"}}},
        {"the record is not one",
         [&](Release&) { writeTestFile(record, "{\"name\":"); },
         {{"releases/fw.zfw", "firmware"}}},
    };
    for (const Case& c : cases) {
        reset();
        // Runs before the kill, so the file counts as existing before the publication.
        if (c.before)
            c.before();
        killAfterPlacing(release);
        ASSERT_EQ(testFileBytes(release.folder + "/fw.zfw"), release.bytes) << c.name;
        Release next = nextRelease();
        c.meanwhile(next);

        auto files = systemFileOperations();
        PublishedRelease result;
        ASSERT_EQ(failureOf(*files, next, &result), "") << c.name;
        EXPECT_EQ(contents(), publishedBeside(next, result.backup, c.stays)) << c.name;
    }
}

// A temporary file held by another live publication must survive this one; an abandoned temporary
// file that no process holds is removed.
TEST_F(ReleasePublicationTest, TheTemporariesOfALivePublicationAreLeftAlone) {
    // Another catalog's publication into the same release folder, stopped
    // with its firmware written and not yet in place.
    const QString otherCatalog = dir.filePath("other/FrimwareList.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherCatalog).path()));
    writeTestFile(otherCatalog, release.original);
    release.bytes = "firmware";
    // The other publication is stopped before its first renameNoReplace, holding a written
    // temporary firmware file in the shared folder.
    StoppedProcess live([&](const std::function<void()>& stop) {
        LinuxFileOperations files([&](SystemCall call) {
            if (call == SystemCall::renameNoReplace)
                stop();
            return 0;
        });
        publishFirmwareRelease(files, release.folder, otherCatalog, "other.zfw", release.original,
                               release.updated, release.bytes);
    });
    ASSERT_TRUE(live.stopped());
    const QStringList held = tempFilesIn(release.folder);
    ASSERT_EQ(held.size(), 1);
    // And one that nobody holds, as a publication killed long ago left it.
    writeTestFile(release.folder + "/ZLV0123ABCD.tmp", "abandoned");

    auto files = systemFileOperations();
    ASSERT_EQ(failureOf(*files, release), "");
    // Exactly the held file remains, with its bytes intact, so only the abandoned one was removed.
    EXPECT_EQ(tempFilesIn(release.folder), held);
    EXPECT_EQ(testFileBytes(release.folder + "/" + held.front()), release.bytes);
}
