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

// The program's file dialogs. The native ones run modal to their owner; tests
// hand in a scripted set.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // A save dialog that asks before an existing file is replaced and adds
    // `defaultSuffix` to a name typed without one.
    virtual DialogChoice saveFile(QWidget* owner, const QString& suggestedName, const QString& filter,
                                  const QString& defaultSuffix) = 0;
    virtual DialogChoice openFile(QWidget* owner, const QString& filter) = 0;
};

std::shared_ptr<FileDialogs> nativeFileDialogs();

} // namespace zelvo::runner
