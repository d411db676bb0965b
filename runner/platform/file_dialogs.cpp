#include "runner/platform/file_dialogs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace zelvo::runner {

namespace {

// The desktop's file manager answers at once; a manager that is being started
// for the call may take a moment, but the window must not hang on it longer.
constexpr int kRevealReplyTimeoutMs = 5000;

DialogChoice run(QFileDialog& dialog) {
    // No larger than the program's window, down to its narrowest: the
    // dialog's own size would stand out over a narrow window.
    if (QWidget* owner = dialog.parentWidget())
        dialog.resize(
            dialog.sizeHint().boundedTo(owner->window()->size()).expandedTo(dialog.minimumSizeHint()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {DialogChoice::Outcome::cancelled, {}};
    return {DialogChoice::Outcome::chosen, dialog.selectedFiles().constFirst()};
}

// Asks the desktop's file manager on the session bus to show the item.
bool showInFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, kRevealReplyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

class NativeFileDialogs : public FileDialogs {
public:
    DialogChoice saveFile(QWidget* owner, const QString& suggestedName, const QString& filter,
                          const QString& defaultSuffix) override {
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectFile(suggestedName);
        return run(dialog);
    }

    DialogChoice openFile(QWidget* owner, const QString& filter) override {
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return run(dialog);
    }

    DialogChoice pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override {
        QFileDialog dialog(owner, title, startFolder);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return run(dialog);
    }

    bool reveal(QWidget*, const QString& path) override {
        // Without a file manager on the bus, the folder opens instead, with
        // nothing selected. Never through a shell.
        return showInFileManager(path) ||
               QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }
};

} // namespace

std::shared_ptr<FileDialogs> nativeFileDialogs() {
    return std::make_shared<NativeFileDialogs>();
}

} // namespace zelvo::runner
