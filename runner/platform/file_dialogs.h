#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace zelvo::runner {

// What a file dialog gave: a chosen path, a cancel, or a failure of the
// dialog itself.
struct DialogChoice {
    enum class Outcome { chosen, cancelled, failed };
    Outcome outcome = Outcome::cancelled;
    QString path;
};

// The program's file dialogs and its way into the desktop's file manager. The
// native ones run modal to their owner; tests hand in a scripted set.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // A save dialog that asks before an existing file is replaced and adds
    // `defaultSuffix` to a name typed without one.
    virtual DialogChoice saveFile(QWidget* owner, const QString& suggestedName, const QString& filter,
                                  const QString& defaultSuffix) = 0;
    virtual DialogChoice openFile(QWidget* owner, const QString& filter) = 0;
    // A picker of an existing folder; it starts in `startFolder` when that is
    // given and exists.
    virtual DialogChoice pickFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
    // Shows the file manager with `path` selected; false when no file manager
    // could be reached.
    virtual bool reveal(QWidget* owner, const QString& path) = 0;
};

std::shared_ptr<FileDialogs> nativeFileDialogs();

} // namespace zelvo::runner
