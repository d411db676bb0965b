#include "runner/platform/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zelvo::runner {

namespace {

// The desktop's file manager answers at once; a manager that is being started
// for the call may take a moment, but the window must not hang on it longer.
constexpr int kShowItemReplyTimeoutMs = 5000;
constexpr int kOpenerStartTimeoutMs = 5000;

bool showItemOnSessionBus(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, kShowItemReplyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Runs the opener on the folder. Its exit status tells whether it found a
// file manager, which Qt's own way of opening a folder does not wait for.
bool openFolder(const QString& folder, const FileManagerAccess& access) {
    auto* opener = new QProcess;
    opener->setProgram(access.opener);
    opener->setArguments({folder});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(kOpenerStartTimeoutMs)) {
        delete opener;
        return false;
    }
    if (opener->waitForFinished(static_cast<int>(access.openerVerdict.count()))) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened;
    }
    // The file manager runs on; its process object goes when it ends.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
}

} // namespace

FileManagerAccess desktopFileManager() {
    return {.showItem = showItemOnSessionBus};
}

bool revealInFileManager(const QString& path, const FileManagerAccess& access) {
    if (access.showItem && access.showItem(path))
        return true;
    return openFolder(QFileInfo(path).absolutePath(), access);
}

} // namespace zelvo::runner
