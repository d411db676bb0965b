#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace zelvo::runner {

// How "reveal" reaches the desktop's file manager; tests hand in their own.
struct FileManagerAccess {
    // Asks the file manager service of the session bus to show the file
    // selected; false when there is no such service or it refused.
    std::function<bool(const QString& file)> showItem;
    // The desktop's opener, given the folder to open in the file manager.
    QString opener = QStringLiteral("xdg-open");
    // How long the opener has to give its verdict. One still running by then
    // is taken for the file manager itself, opened in the foreground.
    std::chrono::milliseconds openerVerdict{1500};
};

// The session bus's file manager service, and xdg-open on the folder.
FileManagerAccess desktopFileManager();

// Shows the file at `path` in the file manager: selected, through the
// session bus's service, or else its folder opened by the opener, run
// without a shell. False when neither showed anything: no service, and an
// opener that is missing or reported a failure.
bool revealInFileManager(const QString& path, const FileManagerAccess& access);

} // namespace zelvo::runner
