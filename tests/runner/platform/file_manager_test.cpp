#include "runner/platform/file_manager.h"

#include "tests/runner/platform/file_test_support.h"
#include "tests/support/event_loop.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

using namespace zelvo;
using namespace zelvo::runner;
using namespace zelvo::testing;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("release"));
        writeTestFile(dir.filePath("release/fw.zfw"), "firmware");
    }

    // An opener that notes the folder it was given and exits with `status`.
    QString opener(int status) {
        const QString path = dir.filePath(QStringLiteral("opener-%1").arg(status));
        writeTestFile(path, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                                .arg(dir.filePath("opened"))
                                .arg(status)
                                .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
};

// Counts the process objects deleted later while it lives.
class ProcessDeletions : public QObject {
public:
    ProcessDeletions() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QProcess*>(watched))
            ++count;
        return false;
    }

    int count = 0;
};

} // namespace

TEST_F(FileManagerTest, TheFolderOpensWhenTheBusHasNoFileManagerAndAFailedOpenerIsAFailure) {
    const QString file = dir.filePath("release/fw.zfw");
    QStringList shown;
    const auto noService = [&](const QString& path) {
        shown << path;
        return false;
    };
    EXPECT_TRUE(revealInFileManager(file, {.showItem = noService, .opener = opener(0)}));
    EXPECT_EQ(shown, QStringList{file});
    EXPECT_EQ(testFileBytes(dir.filePath("opened")), QFile::encodeName(dir.filePath("release")));

    // No file manager for folders: the opener says so with its exit status.
    EXPECT_FALSE(revealInFileManager(file, {.showItem = noService, .opener = opener(3)}));
    EXPECT_FALSE(
        revealInFileManager(file, {.showItem = noService, .opener = dir.filePath("no-such-opener")}));

    // The bus's file manager selects the file; nothing else runs.
    QFile::remove(dir.filePath("opened"));
    EXPECT_TRUE(
        revealInFileManager(file, {.showItem = [](const QString&) { return true; }, .opener = opener(3)}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("opened")));
}

TEST_F(FileManagerTest, AnOpenerStillRunningIsTheFileManagerItself) {
    // A file manager opened in the foreground: it runs until it is closed.
    const QString path = dir.filePath("foreground");
    const QString pidFile = dir.filePath("foreground.pid");
    writeTestFile(path, QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProcessDeletions deletions;
    EXPECT_TRUE(revealInFileManager(
        dir.filePath("release/fw.zfw"),
        {.showItem = {}, .opener = path, .openerVerdict = std::chrono::milliseconds(50)}));

    // Closed, it leaves nothing of its own behind: its process object goes.
    pid_t pid = 0;
    ASSERT_TRUE(waitFor([&] { return (pid = testFileBytes(pidFile).trimmed().toInt()) > 0; }));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return deletions.count == 1; }));
}
