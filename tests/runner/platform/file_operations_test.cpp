/*
 * Tests LinuxFileOperations on real files in a temporary folder, with SystemCallFaults noting each
 * system call and failing a chosen one. Most tests run an operation once without faults to count
 * its calls. They then run it again on a fresh folder with each call failed in turn. After each
 * run folderContents must show the folder either untouched or fully updated, never in between. The
 * operations covered are size-limited reads, atomic writes, moves and replacements that never
 * overwrite a file, and exclusive locks that leave no file behind.
 */
#include "runner/platform/linux_file_operations.h"

#include "tests/runner/platform/file_test_support.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace zelvo;
using namespace zelvo::runner;
using namespace zelvo::testing;

namespace {

class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Empties the folder and puts the given files in it.
    void reset(const std::map<QString, QByteArray>& files) {
        // Removes every entry, hidden ones included, so files from the previous case cannot mix
        // into the next.
        for (const QString& name :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QFile::remove(path(name));
        for (const auto& [name, bytes] : files)
            writeTestFile(path(name), bytes);
    }

    // Turns a thrown FileError into its failure and no throw into nullopt; any other exception
    // passes through.
    static std::optional<FileFailure> failureOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const FileError& e) {
            return e.failure();
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileOperationsTest, ReadChecksTheSizeBeforeReadingAnything) {
    const qint64 limit = 4096;
    reset({{"limit", QByteArray(limit, 'a')}, {"over", QByteArray(limit + 1, 'b')}, {"empty", {}}});
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);

    struct Case {
        const char* name;
        EmptyFile empty;
        std::optional<FileFailure> failure;
    };
    // The file at the limit is read; one byte over is refused, and so is an empty file unless
    // EmptyFile::allowed. A missing file, a folder and a pipe all end in cannotRead.
    const Case cases[] = {
        {"limit", EmptyFile::refused, std::nullopt},
        {"over", EmptyFile::refused, FileFailure::emptyOrTooLarge},
        {"empty", EmptyFile::refused, FileFailure::emptyOrTooLarge},
        {"empty", EmptyFile::allowed, std::nullopt},
        {"missing", EmptyFile::allowed, FileFailure::cannotRead},
        {"folder", EmptyFile::allowed, FileFailure::cannotRead},
        // A named pipe without a writer would hold the read forever.
        {"pipe", EmptyFile::allowed, FileFailure::cannotRead},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case, so the read count below starts at zero.
        SystemCallFaults faults;
        auto files = faults.files();
        QByteArray bytes;
        EXPECT_EQ(failureOf([&] { bytes = files->readFileLimited(path(c.name), limit, c.empty); }), c.failure)
            << c.name;
        if (!c.failure) {
            EXPECT_EQ(bytes, testFileBytes(path(c.name))) << c.name;
        } else {
            // A refused file must be turned away before any read call.
            EXPECT_EQ(faults.count(SystemCall::read), 0) << c.name << ": nothing is read from a refused file";
        }
    }
}

TEST_F(FileOperationsTest, AtomicWriteLeavesTheTargetAndItsFolderAsTheyWereWhicheverStepFails) {
    const QByteArray oldBytes = "old content, longer than the new";
    const QByteArray newBytes = "new content";
    struct Case {
        const char* name;
        bool targetExists;
        // Calls mapped to the errno they always fail with, as on a file system without them.
        std::map<SystemCall, int> unsupported;
    };
    const Case cases[] = {
        {"a new file", false, {}},
        {"a new file where rename cannot refuse to replace", false, {{SystemCall::renameNoReplace, EINVAL}}},
        {"over a file", true, {}},
        {"over a file where files have one name only", true, {{SystemCall::link, EPERM}}},
    };
    for (const Case& c : cases) {
        const auto setUp = [&] {
            // "other" stays in the folder so that each check also covers the files beside the
            // target.
            reset(c.targetExists ? std::map<QString, QByteArray>{{"target.zfw", oldBytes}, {"other", "x"}}
                                 : std::map<QString, QByteArray>{{"other", "x"}});
            if (c.targetExists)
                ::chmod(QFile::encodeName(path("target.zfw")).constData(), 0640);
        };
        setUp();
        const auto before = folderContents(dir.path());
        SystemCallFaults clean;
        clean.unsupported = c.unsupported;
        clean.files()->writeFileAtomically(path("target.zfw"), newBytes);
        // The number of calls of a run without faults bounds the steps to fail below.
        const auto steps = static_cast<int>(clean.calls.size());

        auto after = before;
        after["target.zfw"] = newBytes;
        for (int step = 0; step < steps; ++step) {
            setUp();
            SystemCallFaults faults;
            faults.unsupported = c.unsupported;
            // Only call number step fails, with EIO; every call before and after behaves as usual.
            faults.failAt = step;
            auto files = faults.files();
            // A write that reports no failure must have lost only a flock or a stat call, and must
            // still have written the target in full.
            if (!failureOf([&] { files->writeFileAtomically(path("target.zfw"), newBytes); })) {
                // Holding the temporary file is all the write can do without;
                // another name is taken when the check fails.
                const SystemCall call = faults.calls.at(static_cast<size_t>(step));
                EXPECT_TRUE(call == SystemCall::flock || call == SystemCall::stat)
                    << c.name << ": call " << step << " failed unnoticed";
                EXPECT_EQ(folderContents(dir.path()), after) << c.name << ": call " << step << " failed";
                continue;
            }
            // A failed write leaves the folder exactly as before: old target, "other", and no
            // temporary file.
            EXPECT_EQ(folderContents(dir.path()), before) << c.name << ": call " << step << " failed";
        }

        // One more run without faults on a fresh folder, to check the result and the kept
        // permissions.
        setUp();
        SystemCallFaults faults;
        faults.unsupported = c.unsupported;
        faults.files()->writeFileAtomically(path("target.zfw"), newBytes);
        EXPECT_EQ(folderContents(dir.path()), after) << c.name;
        struct ::stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path("target.zfw")).constData(), &status), 0);
        if (c.targetExists) {
            EXPECT_EQ(status.st_mode & 0777, 0640u) << c.name << ": the replaced file's permissions are kept";
        }
    }
}

TEST_F(FileOperationsTest, MoveAndReplaceNeverPutAFileOverAnother) {
    // The same checks with every call available, with no-replace rename unsupported, and with hard
    // links refused.
    for (const auto& unsupported : std::vector<std::map<SystemCall, int>>{
             {}, {{SystemCall::renameNoReplace, EINVAL}}, {{SystemCall::link, EPERM}}}) {
        SystemCallFaults faults;
        faults.unsupported = unsupported;
        auto files = faults.files();
        // Only two labels, so both cases with an unsupported call share one name in messages.
        const std::string name = unsupported.empty() ? "all calls" : "a call unsupported";

        reset({{"from", "moving"}, {"to", "in place"}});
        const auto before = folderContents(dir.path());
        // Moving onto an existing name fails with cannotMove and changes nothing.
        EXPECT_EQ(failureOf([&] { files->moveWithoutReplacing(path("from"), path("to")); }),
                  FileFailure::cannotMove)
            << name;
        EXPECT_EQ(folderContents(dir.path()), before) << name;
        // To a free name the move succeeds and "from" is gone.
        files->moveWithoutReplacing(path("from"), path("moved"));
        EXPECT_EQ(folderContents(dir.path()),
                  (std::map<QString, QByteArray>{{"moved", "moving"}, {"to", "in place"}}))
            << name;

        reset({{"catalog", "old"}, {"new", "new"}, {"backup", "taken"}});
        const auto taken = folderContents(dir.path());
        // The backup name is taken, so the replacement fails and all three files stay as they
        // were.
        EXPECT_EQ(
            failureOf([&] { files->replaceKeepingBackup(path("catalog"), path("new"), path("backup")); }),
            FileFailure::cannotReplace)
            << name;
        EXPECT_EQ(folderContents(dir.path()), taken) << name;
        // With a free backup name, the catalog takes the new bytes, the old ones move to the
        // backup, and "new" is gone.
        files->replaceKeepingBackup(path("catalog"), path("new"), path("catalog.bak"));
        EXPECT_EQ(
            folderContents(dir.path()),
            (std::map<QString, QByteArray>{{"backup", "taken"}, {"catalog", "new"}, {"catalog.bak", "old"}}))
            << name;
    }
}

TEST_F(FileOperationsTest, LockIsExclusiveAndOneLeftBehindIsTakenOver) {
    auto files = systemFileOperations();
    const QString lockPath = path("catalog.json.publish.lock");
    {
        // While this lock lives, a second attempt in the same process is refused.
        auto lock = files->lockExclusive(lockPath);
        EXPECT_TRUE(QFileInfo::exists(lockPath));
        EXPECT_EQ(failureOf([&] { files->lockExclusive(lockPath); }), FileFailure::locked);
    }
    // Destroying the lock also removes its file.
    EXPECT_FALSE(QFileInfo::exists(lockPath)) << "released with its file";

    // Another process holds a flock on the same file. Once it is killed the lock is released but
    // the file stays, and it is taken over here.
    LockHoldingProcess holder(lockPath);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(failureOf([&] { files->lockExclusive(lockPath); }), FileFailure::locked);
    holder.kill();
    ASSERT_TRUE(QFileInfo::exists(lockPath)) << "a killed holder leaves its file";
    {
        auto lock = files->lockExclusive(lockPath);
        EXPECT_EQ(failureOf([&] { files->lockExclusive(lockPath); }), FileFailure::locked);
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));

    // Whichever step of taking it fails, no lock file is left.
    SystemCallFaults clean;
    // The calls of taking one lock and releasing it, counted without faults.
    clean.files()->lockExclusive(lockPath);
    for (int step = 0; step < static_cast<int>(clean.calls.size()); ++step) {
        SystemCallFaults faults;
        faults.failAt = step;
        auto failing = faults.files();
        std::unique_ptr<FileLock> lock;
        const auto failure = failureOf([&] { lock = failing->lockExclusive(lockPath); });
        // Releasing before the folder check, so the removal on release is among the steps too.
        lock.reset();
        if (!failure) {
            // Only the removal on release fails unnoticed; the file it leaves
            // holds no lock and is taken over.
            EXPECT_EQ(faults.calls.at(static_cast<size_t>(step)), SystemCall::unlink) << "call " << step;
            // Taking the lock and releasing it again removes the file that the failed unlink left.
            files->lockExclusive(lockPath).reset();
        }
        // Whichever call failed, the folder ends empty.
        EXPECT_TRUE(folderContents(dir.path()).empty()) << "call " << step;
    }
}
